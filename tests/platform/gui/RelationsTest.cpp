// Pressed animations of buttons, bold faces, and children (and the transitions moving them) that
// follow their parent's resizing.
#include <SDL_ttf.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "GuiFixture.h"

namespace gui {
// Readable rectangles in failures.
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{" << r.x << ", " << r.y << ", " << r.width << ", " << r.height << "}";
}
}  // namespace gui

namespace guitest {
namespace {

using gui::GButton;
using gui::GComponent;

const char* kPressPackage = R"({"name": "Anim", "id": "an01", "items": [
  {"id": "b1", "name": "Press", "type": "component", "size": [200, 100], "extension": "button",
   "controllers": [{"name": "button", "pages": ["up", "down", "over", "selectedOver"]}],
   "children": [{"type": "graph", "name": "bg", "size": [200, 100], "pivot": [0.5, 0.5]}],
   "transitions": [
     {"name": "down", "items": [{"time": 0, "target": "bg", "type": "scale", "value": [1, 1],
                                 "tween": {"duration": 0.2, "end": [0.8, 0.8]}}]},
     {"name": "up", "items": [{"time": 0, "target": "bg", "type": "scale", "value": [0.8, 0.8],
                               "tween": {"duration": 0.2, "end": [1, 1]}}]}]}]})";

TEST_F(GuiTest, ButtonPlaysDownWhenPressedAndUpWhenReleased) {
  ASSERT_TRUE(gui::UIPackage::AddPackage(kPressPackage, std::nullopt, "test/anim"));
  auto btn = std::dynamic_pointer_cast<GButton>(gui::UIPackage::CreateObject("Anim", "Press"));
  ASSERT_TRUE(btn);
  root->AddChild(btn);
  gui::Transition* down = btn->GetTransition("down");
  gui::Transition* up = btn->GetTransition("up");
  gui::GObject* bg = btn->GetChild("bg");
  gui::Controller* state = btn->GetController("button");
  int clicks = 0;
  btn->onClick.Add([&] { ++clicks; });

  // A held press animates fully; the release animates back and still clicks.
  root->HandlePointer(100, 50, true);
  EXPECT_TRUE(down->playing());
  EXPECT_EQ(state->selectedPage(), "down");
  Run(0.3);
  EXPECT_NEAR(bg->scaleX(), 0.8, 1e-9);
  root->HandlePointer(100, 50, false);
  EXPECT_TRUE(up->playing());
  EXPECT_EQ(state->selectedPage(), "over");
  Run(0.3);
  EXPECT_NEAR(bg->scaleX(), 1.0, 1e-9);
  EXPECT_EQ(clicks, 1);

  // A quick tap: the unfinished "down" is stopped, so it cannot shrink the button after "up".
  root->HandlePointer(100, 50, true);
  Run(0.1);
  root->HandlePointer(100, 50, false);
  EXPECT_FALSE(down->playing());
  Run(0.5);
  EXPECT_NEAR(bg->scaleX(), 1.0, 1e-9);
  EXPECT_EQ(clicks, 2);

  // Dragged off while held: released there is no click, and "up" ran once, on leaving.
  root->HandlePointer(100, 50, true);
  root->HandlePointer(900, 900, true);
  EXPECT_TRUE(up->playing());
  EXPECT_EQ(state->selectedPage(), "up");
  Run(0.5);
  root->HandlePointer(900, 900, false);
  EXPECT_FALSE(up->playing());
  EXPECT_FALSE(down->playing());
  EXPECT_EQ(clicks, 2);

  // Moving over the button plays nothing: only a press does.
  root->HandlePointer(100, 50, false);
  EXPECT_EQ(state->selectedPage(), "over");
  EXPECT_FALSE(down->playing());
  EXPECT_FALSE(up->playing());
}

TEST_F(GuiTest, BoldTextUsesTheBoldFaceWhenInstalledElseThickensTheRegularOne) {
  const std::string boldFile = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
  std::string regular = gui::Fonts::FileOf("Source");
  if (regular.empty() || !std::filesystem::exists(boldFile))
    GTEST_SKIP() << "Noto Sans CJK Medium/Regular and Bold are not installed";
  EXPECT_EQ(gui::Fonts::FileOf("Source", true), boldFile);
  EXPECT_EQ(gui::Fonts::FileOf("SourceHanSans-Medium", true), boldFile);
  auto* bold = static_cast<TTF_Font*>(gui::Fonts::Handle("Source", 40, true));
  auto* plain = static_cast<TTF_Font*>(gui::Fonts::Handle("Source", 40, false));
  ASSERT_TRUE(bold && plain);
  EXPECT_NE(bold, plain);
  EXPECT_STREQ(TTF_FontFaceStyleName(bold), "Bold");
  EXPECT_STRNE(TTF_FontFaceStyleName(plain), "Bold");
  EXPECT_STREQ(TTF_FontFaceFamilyName(bold), "Noto Sans CJK SC");

  // A font without a bold face, and one whose bold file cannot be opened, are thickened.
  gui::Fonts::Register("PlainOnly", regular, 2);
  EXPECT_EQ(gui::Fonts::FileOf("PlainOnly", true), regular);
  auto* thick = static_cast<TTF_Font*>(gui::Fonts::Handle("PlainOnly", 40, true));
  ASSERT_TRUE(thick);
  EXPECT_STRNE(TTF_FontFaceStyleName(thick), "Bold");
  EXPECT_TRUE(TTF_GetFontStyle(thick) & TTF_STYLE_BOLD);
  gui::Fonts::RegisterBold("PlainOnly", "/nonexistent/Bold.ttc");
  thick = static_cast<TTF_Font*>(gui::Fonts::Handle("PlainOnly", 40, true));
  ASSERT_TRUE(thick);
  EXPECT_STRNE(TTF_FontFaceStyleName(thick), "Bold");
  EXPECT_TRUE(TTF_GetFontStyle(thick) & TTF_STYLE_BOLD);
  EXPECT_TRUE(engine::Log::Contains("cannot open the bold face of font \"PlainOnly\""));
}

// The font's face is opened once and set to each size asked for: text drawn with it after other
// sizes is pixel for pixel the text of a face opened at that size.
TEST_F(GuiTest, TextAtEachSizeDrawsAsAFaceOpenedAtThatSize) {
  const std::string file = gui::Fonts::FileOf("Source");
  if (file.empty()) GTEST_SKIP() << "no CJK font";
  const char* text = "欢迎登录 Hello, 123《隐私》";
  for (int size : {40, 56, 13, 72, 40}) {
    for (bool bold : {false, true}) {
      SCOPED_TRACE(std::to_string(size) + (bold ? " bold" : ""));
      auto* shared = static_cast<TTF_Font*>(gui::Fonts::Handle("Source", size, bold));
      TTF_Font* fresh = TTF_OpenFontIndex(gui::Fonts::FileOf("Source", bold).c_str(), size, 2);
      ASSERT_TRUE(shared && fresh);
      if (bold && gui::Fonts::FileOf("Source", true) == file)
        TTF_SetFontStyle(fresh, TTF_STYLE_BOLD);
      EXPECT_EQ(TTF_FontLineSkip(shared), TTF_FontLineSkip(fresh));
      SDL_Surface* a = TTF_RenderUTF8_Blended(shared, text, SDL_Color{20, 40, 60, 255});
      SDL_Surface* b = TTF_RenderUTF8_Blended(fresh, text, SDL_Color{20, 40, 60, 255});
      ASSERT_TRUE(a && b);
      ASSERT_EQ(a->w, b->w);
      ASSERT_EQ(a->h, b->h);
      for (int y = 0; y < a->h; ++y)
        ASSERT_EQ(std::memcmp(static_cast<char*>(a->pixels) + y * a->pitch,
                              static_cast<char*>(b->pixels) + y * b->pitch, a->w * 4),
                  0)
            << "row " << y;
      SDL_FreeSurface(a);
      SDL_FreeSurface(b);
      TTF_CloseFont(fresh);
    }
  }
}

const char* kResizePackage = R"({"name": "R", "id": "rz01", "items": [
  {"id": "c1", "name": "Bar", "type": "component", "size": [100, 20], "opaque": false,
   "children": [{"type": "graph", "name": "fill", "size": [100, 20], "relations": ["width"]}]},
  {"id": "c2", "name": "Card", "type": "component", "size": [200, 100], "opaque": false,
   "controllers": [{"name": "c", "pages": ["a", "b"]}],
   "children": [
     {"type": "graph", "name": "bg", "size": [200, 100], "relations": ["width", "height"]},
     {"type": "graph", "name": "close", "xy": [170, 10], "size": [20, 20], "relations": ["right"]},
     {"type": "graph", "name": "dot", "xy": [90, 40], "size": [20, 20],
      "relations": ["centerX", "centerY"]},
     {"type": "graph", "name": "foot", "xy": [10, 80], "size": [50, 10], "relations": ["bottom"],
      "gears": {"c": {"xy": {"1": [20, 70]}}}},
     {"type": "graph", "name": "fixed", "xy": [10, 10], "size": [30, 30]},
     {"type": "component", "name": "inner", "src": "Bar", "xy": [50, 50], "relations": ["width"]},
     {"type": "component", "name": "meter", "src": "Meter", "xy": [0, 0], "size": [200, 10],
      "relations": ["width"]}],
   "transitions": [{"name": "move", "items": [
     {"time": 0, "target": "dot", "type": "xy", "value": [50, 40]},
     {"time": 0, "target": "inner", "type": "size", "value": [150, 20]}]}]},
  {"id": "c3", "name": "Meter", "type": "component", "size": [100, 10], "extension": "progress",
   "value": 50, "children": [{"type": "graph", "name": "bar", "size": [100, 10],
                              "relations": ["width"]}]},
  {"id": "c4", "name": "Host", "type": "component", "size": [800, 600], "opaque": false,
   "children": [{"type": "component", "name": "wide", "src": "Card", "size": [400, 200]}]}]})";

TEST_F(GuiTest, ChildrenWithRelationsFollowTheirResizedParent) {
  ASSERT_TRUE(gui::UIPackage::AddPackage(kResizePackage, std::nullopt, "test/resize"));
  auto host = std::dynamic_pointer_cast<GComponent>(gui::UIPackage::CreateObject("R", "Host"));
  ASSERT_TRUE(host);
  root->AddChild(host);
  auto* card = host->GetChild<GComponent>("wide");
  ASSERT_TRUE(card);
  int clicks = 0;
  card->onClick.Add([&] { ++clicks; });

  struct Expect {
    const char* path;
    gui::Rect rect;
  };
  auto check = [&](const char* when, const std::vector<Expect>& table) {
    for (const Expect& e : table) {
      gui::GObject* o = card->GetChildByPath(e.path);
      ASSERT_TRUE(o) << e.path;
      EXPECT_EQ((gui::Rect{o->x(), o->y(), o->width(), o->height()}), e.rect)
          << when << ": " << e.path;
    }
  };
  // Built at 200x100 and sized 400x200 by its parent.
  check("sized by the parent", {{"bg", {0, 0, 400, 200}},
                                {"close", {370, 10, 20, 20}},
                                {"dot", {190, 90, 20, 20}},
                                {"foot", {10, 180, 50, 10}},
                                {"fixed", {10, 10, 30, 30}},
                                {"inner", {50, 50, 300, 20}},
                                {"inner/fill", {0, 0, 300, 20}},
                                {"meter", {0, 0, 400, 10}},
                                {"meter/bar", {0, 0, 200, 10}}});
  // The card is not opaque: only its stretched background takes this tap.
  Tap(380, 150);
  EXPECT_EQ(clicks, 1);

  // Gear pages keep the margins too.
  card->GetController("c")->SetSelectedIndex(1);
  check("gear page 1", {{"foot", {20, 170, 50, 10}}});
  card->GetController("c")->SetSelectedIndex(0);
  check("gear page 0", {{"foot", {10, 180, 50, 10}}});

  // Shrunk from code.
  card->SetSize(300, 150);
  check("SetSize", {{"bg", {0, 0, 300, 150}},
                    {"close", {270, 10, 20, 20}},
                    {"dot", {140, 65, 20, 20}},
                    {"foot", {10, 130, 50, 10}},
                    {"fixed", {10, 10, 30, 30}},
                    {"inner/fill", {0, 0, 200, 20}},
                    {"meter/bar", {0, 0, 150, 10}}});
  Tap(350, 140);
  EXPECT_EQ(clicks, 1);
  Tap(290, 140);
  EXPECT_EQ(clicks, 2);
  card->GetController("c")->SetSelectedIndex(1);
  check("gear page 1 after SetSize", {{"foot", {20, 120, 50, 10}}});

  // A transition's keyframes, authored at 200x100, follow the relations as well.
  card->GetTransition("move")->Play();
  Run(0.1);
  check("transition", {{"dot", {100, 65, 20, 20}}, {"inner", {50, 50, 250, 20}}});
}

// Chinese text wraps between any two characters, but a line never starts with a comma or a
// closing mark, never ends with an opening one, and a paragraph does not end on one lone
// character.
TEST_F(GuiTest, WrappedChineseKeepsPunctuationAndLastCharacterCompany) {
  if (gui::Fonts::FileOf("Source").empty()) GTEST_SKIP() << "no CJK font";
  const double w = gui::Fonts::Layout("字", "Source", 40, false, 0).width;
  ASSERT_GT(w, 0);
  const double width = w * 10 + w / 2;  // ten full-width characters fit on a line
  auto lines = [&](const std::string& text) {
    return gui::Fonts::Layout(text, "Source", 40, false, width).lines;
  };
  const std::string nine = "一二三四五六七八九";
  struct Case {
    std::string text;
    std::vector<std::string> expected;
  };
  for (const Case& c : {
           // The naive break would start the second line with "，".
           Case{nine + "十，后面还有几个字", {nine, "十，后面还有几个字"}},
           // "（" would end the first line.
           Case{nine + "（十）后面还有几个字", {nine, "（十）后面还有几个字"}},
           // Eleven characters would leave "看" alone.
           Case{nine + "十看", {nine, "十看"}},
           // Text that fits stays on one line.
           Case{nine + "十", {nine + "十"}},
           // A space early in mixed text is not the only break: the line fills up to the width
           // between Chinese characters, and "1、2" is not cut inside its number.
           Case{"按 1、2、3的顺序点完所有数字", {"按 1、2、3的顺序点完", "所有数字"}},
           // Words of Latin letters still break at spaces only.
           Case{"abcd efghijklmnopqrstuvw", {"abcd ", "efghijklmnopqrstuvw"}},
       }) {
    EXPECT_EQ(lines(c.text), c.expected) << c.text;
  }
}

}  // namespace
}  // namespace guitest
