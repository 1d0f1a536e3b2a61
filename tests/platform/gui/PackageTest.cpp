#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <SDL.h>
#include <SDL_image.h>

#include "GuiFixture.h"
#include "TextSamples.h"
#include "engine/Audio.h"
#include "engine/Runtime.h"
#include "gui/EngineLink.h"
#include "gui/Renderer.h"

namespace guitest {
namespace {

// A generated binding as the package builder writes them: members resolved by name.
class UI_Panel : public gui::GComponent {
 public:
  static constexpr const char* URL = "ui://t001c3";
  gui::Controller* m_c1 = nullptr;
  gui::GButton* m_ok = nullptr;
  gui::Transition* m_fade = nullptr;
  int constructed = 0;

 protected:
  void ConstructExtension() override {
    m_c1 = GetController("c1");
    m_ok = GetChild<gui::GButton>("ok");
    m_fade = GetTransition("fade");
    ++constructed;
  }
};

class UI_Btn : public gui::GButton {
 public:
  bool built = false;

 protected:
  void ConstructExtension() override { built = GetChild("title") != nullptr; }
};

TEST_F(GuiTest, RegisteredExtensionsBuildItemsAndNestedChildren) {
  gui::UIObjectFactory::SetPackageItemExtension(UI_Panel::URL,
                                                [] { return std::make_shared<UI_Panel>(); });
  gui::UIObjectFactory::SetPackageItemExtension("ui://T/Btn",
                                                [] { return std::make_shared<UI_Btn>(); });
  auto panel = std::dynamic_pointer_cast<UI_Panel>(gui::UIPackage::CreateObject("T", "Panel"));
  ASSERT_TRUE(panel);
  EXPECT_EQ(panel->constructed, 1);
  EXPECT_TRUE(panel->m_c1 && panel->m_fade);
  ASSERT_TRUE(panel->m_ok);
  auto* btn = dynamic_cast<UI_Btn*>(panel->m_ok);
  ASSERT_TRUE(btn);
  EXPECT_TRUE(btn->built);
  EXPECT_EQ(btn->title(), "好");  // the instance's title overrides the item's
  EXPECT_EQ(gui::UIPackage::GetItemURL("T", "Panel"), "ui://t001c3");
  EXPECT_EQ(gui::UIPackage::GetItemByURL("ui://T/Panel"),
            gui::UIPackage::GetItemByURL("ui://t001c3"));
  EXPECT_EQ(panel->ResourceURL(), "ui://t001c3");
  EXPECT_TRUE(engine::Log::Captured().empty());
}

TEST_F(GuiTest, BadInputGivesNoneAndAnErrorNamingPackageItemAndChild) {
  struct Case {
    std::function<bool()> call;  // true when the caller got none
    std::string expected;
  };
  auto panel = Make("Panel");
  const std::vector<Case> cases = {
      {[] { return !gui::UIPackage::CreateObject("T", "Nothing"); },
       "package \"T\" has no item \"Nothing\""},
      {[] { return !gui::UIPackage::CreateObject("Nope", "Panel"); },
       "package \"Nope\" is not loaded; cannot create \"Panel\""},
      {[] { return !gui::UIPackage::CreateObjectFromURL("ui://t001zz"); },
       "\"ui://t001zz\" names no item"},
      {[] { return !gui::UIPackage::CreateObjectFromURL("ui://T/Gone"); },
       "\"ui://T/Gone\" names no item"},
      {[&] { return !panel->GetChild<gui::GButton>("ok/missing"); },
       "component \"Panel\" of package \"T\" has no child \"ok/missing\""},
      {[&] { return !panel->GetChild<gui::GList>("ok"); },
       "component \"Panel\" of package \"T\" has a child of another kind at \"ok\""},
  };
  for (const Case& c : cases) {
    engine::Log::ClearCapture();
    EXPECT_TRUE(c.call()) << c.expected;
    auto lines = engine::Log::Captured();
    ASSERT_EQ(lines.size(), 1u) << c.expected;
    EXPECT_EQ(lines[0].level, engine::LogLevel::Error);
    EXPECT_NE(lines[0].text.find(c.expected), std::string::npos) << lines[0].text;
  }
  // A child whose component lives in a package that is not loaded is left out, loudly.
  engine::Log::ClearCapture();
  ASSERT_TRUE(gui::UIPackage::AddPackage(R"({"name": "L", "id": "l001", "items": [
      {"id": "c1", "name": "Login", "type": "component", "size": [10, 10], "children": [
        {"type": "component", "name": "Btn_Ok", "src": "Button_Tex", "pkg": "Basics"},
        {"type": "graph", "name": "bg"}]}]})",
                                         std::nullopt, "test/l"));
  auto login = gui::UIPackage::CreateObject("L", "Login");
  ASSERT_TRUE(login);
  EXPECT_EQ(static_cast<gui::GComponent*>(login.get())->numChildren(), 1);
  EXPECT_TRUE(
      engine::Log::Contains("package \"L\" item \"Login\": child \"Btn_Ok\" needs \"Button_Tex\" "
                            "of package \"Basics\", which is not loaded"));
  // An invalid description is refused with its file named.
  engine::Log::ClearCapture();
  EXPECT_FALSE(gui::UIPackage::AddPackage(R"({"name": "B", "id": "b1", "items": [], "extra": 1})",
                                          std::nullopt, "UI/b"));
  EXPECT_TRUE(engine::Log::Contains("UI/b: package: extra: unknown key"));
}

// Software rendering: what a package image and the shapes put on the screen.
class RenderTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    surface = SDL_CreateRGBSurfaceWithFormat(0, 192, 108, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(sdl);
    root->FitWindow(192, 108);  // scale 0.1
  }
  void TearDown() override {
    renderer.ClearCache();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    GuiTest::TearDown();
  }
  void Frame() {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    renderer.Draw(sdl, *root);
    SDL_RenderPresent(sdl);
  }
  Uint32 Pixel(int x, int y) const {
    Uint32 p = static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x];
    return p & 0xFFFFFF;
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  gui::Renderer renderer;
};

std::vector<std::uint8_t> RedPng(int w, int h) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(s, nullptr, 0xFFFF0000);
  SDL_RWops* rw = SDL_AllocRW();
  std::vector<std::uint8_t> bytes;
  // Write through a growing memory buffer.
  char* mem = static_cast<char*>(SDL_malloc(1 << 20));
  SDL_FreeRW(rw);
  rw = SDL_RWFromMem(mem, 1 << 20);
  IMG_SavePNG_RW(s, rw, 0);
  Sint64 size = SDL_RWtell(rw);
  bytes.assign(mem, mem + size);
  SDL_RWclose(rw);
  SDL_free(mem);
  SDL_FreeSurface(s);
  return bytes;
}

// A zip archive of the files, deflated (or stored as they are).
std::vector<std::uint8_t> Zip(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& files,
    bool stored = false) {
  zip_error_t err;
  zip_error_init(&err);
  zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
  zip_source_keep(src);
  zip_t* z = zip_open_from_source(src, ZIP_TRUNCATE, &err);
  for (const auto& [name, data] : files) {
    zip_source_t* file = zip_source_buffer(z, data.data(), data.size(), 0);
    const zip_int64_t index = zip_file_add(z, name.c_str(), file, ZIP_FL_OVERWRITE);
    if (stored) zip_set_file_compression(z, index, ZIP_CM_STORE, 0);
  }
  zip_close(z);
  zip_source_open(src);
  zip_source_seek(src, 0, SEEK_END);
  zip_int64_t size = zip_source_tell(src);
  zip_source_seek(src, 0, SEEK_SET);
  std::vector<std::uint8_t> out(size);
  zip_source_read(src, out.data(), size);
  zip_source_close(src);
  zip_source_free(src);
  zip_error_fini(&err);
  return out;
}

std::vector<std::uint8_t> Zip(const std::string& name, const std::vector<std::uint8_t>& data) {
  return Zip({{name, data}});
}

// A package's sounds are inflated when first asked for, not when it loads, and files no item
// names never; a sound whose entry is damaged is an error line and no bytes.
TEST_F(GuiTest, PackageSoundsAreInflatedWhenFirstAskedFor) {
  std::vector<std::uint8_t> wav(5000);
  for (size_t i = 0; i < wav.size(); ++i) wav[i] = static_cast<std::uint8_t>(i * 7 + i / 13);
  const std::vector<std::uint8_t> unused(3000, 9);
  for (bool damaged : {false, true}) {
    SCOPED_TRACE(damaged ? "damaged" : "sound");
    auto res = Zip({{"click.wav", wav}, {"unused.bin", unused}}, true);
    if (damaged) {
      auto at = std::search(res.begin(), res.end(), wav.begin(), wav.end());
      ASSERT_NE(at, res.end());
      at[100] ^= 0xFF;
    }
    const std::string name = damaged ? "SoundsDamaged" : "Sounds";
    engine::Log::ClearCapture();
    gui::UIPackage* package = gui::UIPackage::AddPackage(
        R"({"name": ")" + name + R"(", "id": ")" + (damaged ? "snd2" : "snd1") + R"(", "items": [
        {"id": "s1", "name": "click", "type": "sound", "file": "click.wav"}]})",
        res, "test/" + name);
    ASSERT_TRUE(package);
    const gui::PackageItem* click = package->GetItemByName("click");
    ASSERT_TRUE(click && click->bytes);
    EXPECT_TRUE(click->bytes->empty());
    const std::vector<std::uint8_t>* bytes = click->ReadBytes();
    if (damaged) {
      EXPECT_EQ(bytes, nullptr);
      EXPECT_TRUE(engine::Log::Contains("click.wav"));
    } else {
      ASSERT_EQ(bytes, click->bytes);
      EXPECT_EQ(*bytes, wav);
      EXPECT_EQ(click->ReadBytes(), bytes);
      EXPECT_EQ(*click->bytes, wav);
    }
    gui::UIPackage::RemovePackage(name);
  }
}

TEST_F(RenderTest, PackageImageFromTheResourceZipIsDrawnWhereTheTreePutsIt) {
  auto png = RedPng(40, 20);
  ASSERT_TRUE(gui::UIPackage::AddPackage(R"({"name": "R", "id": "r001", "items": [
      {"id": "i1", "name": "red", "type": "image", "file": "red.png"},
      {"id": "c1", "name": "View", "type": "component", "size": [1920, 1080], "children": [
        {"type": "image", "name": "pic", "src": "red", "xy": [100, 100], "scale": [10, 10]}]}]})",
                                         Zip("red.png", png), "test/r"));
  auto view = gui::UIPackage::CreateObject("R", "View");
  ASSERT_TRUE(view);
  EXPECT_EQ(static_cast<gui::GComponent*>(view.get())->GetChild("pic")->size(),
            (gui::Vec2{40, 20}));
  root->AddChild(view);
  Frame();
  // 400x200 units at (100, 100) -> pixels 10..50 x 10..30.
  EXPECT_EQ(Pixel(12, 12), 0xFF0000u);
  EXPECT_EQ(Pixel(48, 28), 0xFF0000u);
  EXPECT_EQ(Pixel(55, 12), 0x000000u);
  EXPECT_EQ(Pixel(12, 35), 0x000000u);
  EXPECT_EQ(renderer.stats.texturesDecoded, 1);
  Frame();
  EXPECT_EQ(renderer.stats.texturesDecoded, 1);
}

// A package written to files as the build writes it, with the decoded twin of its picture. The
// twin is drawn only while it was decoded from these very PNG bytes: a stale or broken one is
// left aside (the broken one with a warning) and the PNG is decoded instead.
TEST_F(RenderTest, PictureTheBuildDecodedIsDrawnOnlyWhileItMatchesThePng) {
  namespace fs = std::filesystem;
  const auto png = RedPng(40, 20);
  const std::uint32_t crc = static_cast<std::uint32_t>(crc32(0, png.data(), png.size()));
  gui::DecodedPictures::Input twin{
      "red.png", crc, static_cast<std::uint32_t>(png.size()),
      40,        20,  std::vector<std::uint32_t>(40 * 20, 0xFF00FF00u)};
  std::string valid = gui::DecodedPictures::Serialise({twin});
  twin.pngCrc ^= 1;
  std::string stale = gui::DecodedPictures::Serialise({twin});
  struct Case {
    const char* what;
    std::string pix;
    bool twinUsed;
    bool warned;
  } cases[] = {
      {"matching", valid, true, false},
      {"decoded from other bytes", stale, false, false},
      {"cut short", valid.substr(0, valid.size() - 100), false, true},
      {"not such a file", "PNG?" + valid, false, true},
  };
  const fs::path dir = fs::path(testing::TempDir()) / "decoded_twin";
  fs::create_directories(dir);
  const std::string res(reinterpret_cast<const char*>(Zip("red.png", png).data()),
                        Zip("red.png", png).size());
  int serial = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = "R" + std::to_string(++serial);
    const std::string base = (dir / name).string();
    std::ofstream(base, std::ios::binary)
        << R"({"name": ")" << name << R"(", "id": "r00)" << serial << R"(", "items": [
      {"id": "i1", "name": "red", "type": "image", "file": "red.png"},
      {"id": "c1", "name": "View", "type": "component", "size": [1920, 1080], "children": [
        {"type": "image", "name": "pic", "src": "red", "xy": [100, 100], "scale": [10, 10]}]}]})";
    std::ofstream(base + "_res", std::ios::binary) << res;
    std::ofstream(base + "_pix", std::ios::binary) << c.pix;
    engine::Log::ClearCapture();
    gui::UIPackage* package = gui::UIPackage::AddPackageFromFile(base);
    ASSERT_TRUE(package);
    const gui::PackageItem* red = package->GetItemByName("red");
    EXPECT_EQ(red->decoded != nullptr, c.twinUsed);
    // A PNG with a twin is never inflated; the others are read whole. Either way the size holds.
    ASSERT_TRUE(red->bytes);
    EXPECT_EQ(red->bytes->empty(), c.twinUsed);
    EXPECT_EQ(red->sourceSize.x, 40);
    EXPECT_EQ(red->sourceSize.y, 20);
    EXPECT_EQ(engine::Log::Contains(base + "_pix"), c.warned);
    auto view = gui::UIPackage::CreateObject(name, "View");
    root->AddChild(view);
    Frame();
    EXPECT_EQ(Pixel(30, 20), c.twinUsed ? 0x00FF00u : 0xFF0000u);
    EXPECT_EQ(Pixel(55, 12), 0x000000u);
    view->Dispose();
  }
  fs::remove_all(dir);
}

// A 50x50 tumbling E: the spine on the left, three arms reaching right, its two gaps open to
// the right and transparent.
bool EPixel(double u, double v) {
  if (u < 0 || v < 0 || u >= 50 || v >= 50) return false;
  return u < 10 || v < 10 || (v >= 20 && v < 30) || v >= 40;
}

std::vector<std::uint8_t> EPng() {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 50, 50, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < 50; ++y)
    for (int x = 0; x < 50; ++x)
      static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] =
          EPixel(x + 0.5, y + 0.5) ? 0xFFFF0000u : 0x00000000u;
  std::vector<std::uint8_t> bytes(1 << 16);
  SDL_RWops* rw = SDL_RWFromMem(bytes.data(), static_cast<int>(bytes.size()));
  IMG_SavePNG_RW(s, rw, 0);
  bytes.resize(static_cast<size_t>(SDL_RWtell(rw)));
  SDL_RWclose(rw);
  SDL_FreeSurface(s);
  return bytes;
}

TEST_F(RenderTest, TurnedPictureFacesItsWayAndIsPreparedOncePerAngle) {
  ASSERT_TRUE(gui::UIPackage::AddPackage(R"({"name": "E", "id": "e001", "items": [
      {"id": "i1", "name": "e", "type": "image", "file": "e.png"},
      {"id": "c1", "name": "View", "type": "component", "size": [1920, 1080], "children": [
        {"type": "image", "name": "pic", "src": "e", "xy": [500, 140], "size": [800, 800]}]}]})",
                                         Zip("e.png", EPng()), "test/e"));
  auto view = gui::UIPackage::CreateObject("E", "View");
  ASSERT_TRUE(view);
  gui::GObject* pic = static_cast<gui::GComponent*>(view.get())->GetChild("pic");
  pic->SetPivot(0.5, 0.5);
  root->AddChild(view);
  // 80 pixels square around (90, 54); the E is 1.6 pixels per picture pixel.
  const double cx = 90, cy = 54, k = 1.6;
  struct Case {
    double degrees;
    int gapX, gapY;  // a pixel in the mouth of the upper gap (0, 0: none checked)
    int armX, armY;  // the tip of the middle arm beside it
  };
  // Turned clockwise on the screen: the gaps open to the right, down, left, up.
  const Case cases[] = {{0, 124, 37, 124, 53}, {90, 106, 88, 90, 88}, {180, 55, 70, 55, 54},
                        {270, 73, 19, 89, 19}, {45, 0, 0, 0, 0},      {135, 0, 0, 0, 0},
                        {90, 106, 88, 90, 88}};
  long long prepared = renderer.stats.picturesPrepared;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.degrees);
    pic->SetRotation(c.degrees);
    Frame();
    EXPECT_EQ(renderer.stats.picturesPrepared, prepared + 1) << "a new angle is prepared afresh";
    Frame();
    EXPECT_EQ(renderer.stats.picturesPrepared, prepared + 1) << "a still picture is reused";
    prepared = renderer.stats.picturesPrepared;
    // Every pixel against the E turned about its centre, but for those within a pixel of an edge.
    double rad = c.degrees * M_PI / 180, cs = std::cos(rad), sn = std::sin(rad);
    int wrong = 0, lit = 0;
    for (int y = 0; y < 108; ++y)
      for (int x = 0; x < 192; ++x) {
        double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
        auto model = [&](double ox, double oy) {
          double u = (cs * (dx + ox) + sn * (dy + oy)) / k + 25;
          double v = (-sn * (dx + ox) + cs * (dy + oy)) / k + 25;
          return EPixel(u, v);
        };
        bool want = model(0, 0);
        bool edge = false;
        for (double ox : {-1.0, 1.0})
          for (double oy : {-1.0, 1.0}) edge |= model(ox, oy) != want;
        Uint32 got = Pixel(x, y);
        lit += got == 0xFF0000u;
        if (!edge && got != (want ? 0xFF0000u : 0x000000u)) ++wrong;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_GT(lit, 3000);
    if (c.gapX) {
      EXPECT_EQ(Pixel(c.gapX, c.gapY), 0x000000u) << "the gap's mouth";
      EXPECT_EQ(Pixel(c.armX, c.armY), 0xFF0000u) << "the middle arm's tip";
    }
  }
}

TEST_F(RenderTest, AlphaClippingStereoAndBlurChangeThePixels) {
  auto box = std::make_shared<gui::GGraph>();
  box->DrawRect(400, 400, 0, gui::kBlack, 0x00FF00FFu);
  box->SetXY(100, 100);
  auto holder = std::make_shared<gui::GComponent>();
  holder->SetSize(300, 300);  // clips the box to 100..300
  holder->SetClipChildren(true);
  holder->AddChild(box);
  root->AddChild(holder);
  Frame();
  EXPECT_EQ(Pixel(20, 20), 0x00FF00u);
  EXPECT_EQ(Pixel(35, 20), 0x000000u);  // clipped
  holder->SetAlpha(0.5);
  Frame();
  EXPECT_NEAR((Pixel(20, 20) >> 8) & 0xFF, 128, 2);
  holder->SetAlpha(1);
  root->stereo = true;
  Frame();
  // Each eye shows the root at half size: the box at 5..15 in the left half, 101..111 in the right.
  EXPECT_EQ(Pixel(12, 37), 0x00FF00u);
  EXPECT_EQ(Pixel(108, 37), 0x00FF00u);
  EXPECT_EQ(Pixel(20, 20), 0x000000u);
  root->stereo = false;
  engine::BlurEffect effect;
  effect.enabled = true;
  effect.radius = 4;
  renderer.blur = &effect;
  Frame();
  Uint32 edge = Pixel(10, 20);  // the box's left edge is softened
  EXPECT_GT((edge >> 8) & 0xFF, 10u);
  EXPECT_LT((edge >> 8) & 0xFF, 245u);
  renderer.blur = nullptr;
}

TEST_F(RenderTest, UnchangedLabelIsNotRasterisedAgain) {
  auto text = std::make_shared<gui::GTextField>();
  text->SetFontSize(400);
  text->SetColor(0xFFFFFFFFu);
  text->SetText("视力");
  root->AddChild(text);
  EXPECT_GT(text->width(), 600);
  Frame();
  EXPECT_EQ(renderer.stats.textRasterised, 1);
  int lit = 0;
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 90; ++x) lit += Pixel(x, y) != 0;
  EXPECT_GT(lit, 100);
  text->SetXY(50, 50);
  Frame();
  Frame();
  EXPECT_EQ(renderer.stats.textRasterised, 1);
  text->SetText("视力表");
  Frame();
  EXPECT_EQ(renderer.stats.textRasterised, 2);
}

// While a tween scales a panel, its label is rasterised once, at the scale the tween heads for,
// and stretched to each step's size; the last step is the panel's picture at rest, pixel for
// pixel; a tween killed halfway leaves the label made anew at the scale it stopped at.
TEST_F(RenderTest, LabelOfAPanelScaledByATweenIsMadeOnceAndEndsAsItsPictureAtRest) {
  auto panel = std::make_shared<gui::GComponent>();
  panel->SetSize(1600, 900);
  auto card = std::make_shared<gui::GGraph>();
  card->DrawRoundRect(1600, 900, 0xFFFFFFFFu, 80);
  panel->AddChild(card);
  auto text = std::make_shared<gui::GTextField>();
  text->SetFontSize(300);
  text->SetColor(0x2050A0FFu);
  text->SetText("视力");
  text->SetXY(300, 250);
  panel->AddChild(text);
  root->AddChild(panel);
  panel->SetPivot(0.5, 0.5);
  auto pixels = [&] {
    std::vector<Uint32> out;
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x) out.push_back(Pixel(x, y));
    return out;
  };
  // The box of the label's blue pixels (the card is white, the ground black).
  auto labelBox = [&] {
    int x0 = 1 << 20, y0 = 1 << 20, x1 = -1, y1 = -1;
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x) {
        const Uint32 p = Pixel(x, y);
        if ((p & 0xFF) > ((p >> 16) & 0xFF) + 40) {
          x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
        }
      }
    return SDL_Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  };
  // The same tree drawn by a renderer that has seen no animation.
  auto drawnAfresh = [&] {
    gui::Renderer fresh;
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    fresh.Draw(sdl, *root);
    SDL_RenderPresent(sdl);
  };
  panel->SetScale(0.7, 0.7);
  panel->TweenScale({1, 1}, 0.5);
  int midWidth = 0;
  for (int step = 0; gui::GTween::IsTweening(panel.get()); ++step) {
    root->Advance(1.0 / 30);
    Frame();
    if (step == 3) {
      // Mid-way, the stretched label stands where a label made at this size would.
      const SDL_Rect stretched = labelBox();
      const double sx = panel->scaleX(), sy = panel->scaleY();
      panel->SetScale(sx, sy);
      drawnAfresh();
      const SDL_Rect made = labelBox();
      EXPECT_NEAR(stretched.x, made.x, 1);
      EXPECT_NEAR(stretched.y, made.y, 1);
      EXPECT_NEAR(stretched.w, made.w, 2);
      EXPECT_NEAR(stretched.h, made.h, 2);
      midWidth = made.w;
    }
  }
  EXPECT_EQ(panel->scaleX(), 1);
  EXPECT_EQ(renderer.stats.textRasterised, 1);
  EXPECT_LT(midWidth, labelBox().w - 4);  // the label at rest is plainly wider
  const std::vector<Uint32> last = pixels();
  drawnAfresh();
  EXPECT_EQ(last, pixels());
  Frame();
  EXPECT_EQ(last, pixels());
  EXPECT_EQ(renderer.stats.textRasterised, 1);

  panel->TweenScale({0.5, 0.5}, 0.5);
  root->Advance(1.0 / 30);
  Frame();
  EXPECT_EQ(renderer.stats.textRasterised, 2);  // made for 0.5
  gui::GTween::Kill(panel.get());
  root->Advance(1.0 / 30);
  Frame();
  EXPECT_EQ(renderer.stats.textRasterised, 3);  // made at the scale it stopped at
  const std::vector<Uint32> stopped = pixels();
  drawnAfresh();
  EXPECT_EQ(stopped, pixels());
}

// While a panel opens, each of its translucent cards and labels is drawn into one picture made
// at the first frame for the size it heads for (none made again as it grows, the last frame
// included), and a panel opened after it takes the pictures the first one gave back.
TEST_F(RenderTest, OpeningsMakeEachPictureOnceAndReuseThePicturesOfPanelsGone) {
  auto open = [&] {
    auto panel = std::make_shared<gui::GComponent>();
    panel->SetSize(1555, 877);
    panel->SetXY(33, 21);  // a size and place whose pixels round differently as it grows
    auto card = std::make_shared<gui::GGraph>();
    card->DrawRoundRect(1555, 877, 0xFFFFFFE6u, 80);  // translucent: drawn as a picture
    panel->AddChild(card);
    auto solid = std::make_shared<gui::GGraph>();
    solid->DrawRoundRect(800, 200, 0x3D8BFFFFu, 60);  // opaque: filled row by row
    solid->SetXY(400, 600);
    panel->AddChild(solid);
    auto text = std::make_shared<gui::GTextField>();
    text->SetFontSize(200);
    text->SetColor(0x2050A0FFu);
    text->SetText("视力");
    text->SetXY(300, 250);
    panel->AddChild(text);
    root->AddChild(panel);
    panel->SetPivot(0.5, 0.5);
    panel->SetScale(0.7, 0.7);
    panel->TweenScale({1, 1}, 0.5);
    while (gui::GTween::IsTweening(panel.get())) {
      root->Advance(1.0 / 30);
      Frame();
    }
    return panel;
  };
  auto first = open();
  EXPECT_EQ(renderer.stats.canvasesMade, 2);  // the card's and the label's
  std::vector<Uint32> rest;
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x) rest.push_back(Pixel(x, y));
  root->RemoveChild(first.get());
  Frame();
  auto second = open();
  EXPECT_EQ(renderer.stats.canvasesMade, 2);
  std::vector<Uint32> again;
  for (int y = 0; y < surface->h; ++y)
    for (int x = 0; x < surface->w; ++x) again.push_back(Pixel(x, y));
  EXPECT_EQ(rest, again);
}

TEST_F(RenderTest, AnInputDrawsItsTextInsideItsFieldOnly) {
  // 100 x 50 pixels at scale 0.1: units (200, 200) .. (1200, 700).
  auto input = std::make_shared<gui::GTextInput>();
  input->SetXY(200, 200);
  input->SetSize(1000, 500);
  input->SetSingleLine(true);
  input->SetFontSize(400);
  input->SetColor(0xFFFFFFFFu);
  input->SetVerticalAlign(gui::VertAlignType::Middle);
  root->AddChild(input);
  input->SetText("WWWWWWWWWWWW");
  ASSERT_GT(input->textSize().x, 3000);
  auto litOutside = [&] {
    int lit = 0;
    for (int y = 0; y < 108; ++y)
      for (int x = 0; x < 192; ++x) {
        bool inside = x >= 20 && x < 120 && y >= 20 && y < 70;
        if (!inside && Pixel(x, y) != 0) ++lit;
      }
    return lit;
  };
  auto litInside = [&] {
    int lit = 0;
    for (int y = 20; y < 70; ++y)
      for (int x = 20; x < 120; ++x) lit += Pixel(x, y) != 0;
    return lit;
  };
  auto litAtRightEdge = [&] {
    int lit = 0;
    for (int y = 20; y < 70; ++y)
      for (int x = 110; x < 120; ++x) lit += Pixel(x, y) != 0;
    return lit;
  };
  Frame();
  EXPECT_EQ(litOutside(), 0);
  EXPECT_GT(litInside(), 500);
  const int unfocusedEdge = litAtRightEdge();
  // Focused, the caret at the end: the end of the text shows, still inside the field, with the
  // caret bar at the field's right edge (a column of some 50 rows more lit there).
  input->RequestFocus();
  Frame();
  EXPECT_EQ(litOutside(), 0);
  EXPECT_GT(litInside(), 500);
  EXPECT_GT(litAtRightEdge(), unfocusedEdge + 40);
}

TEST_F(RenderTest, PerspectiveRotationNarrowsTheObject) {
  auto box = std::make_shared<gui::GGraph>();
  box->DrawRect(600, 600, 0, gui::kBlack, 0xFFFFFFFFu);
  box->SetXY(600, 200);
  box->SetPivot(0.5, 0.5);
  root->AddChild(box);
  auto litWidth = [&] {
    int n = 0;
    for (int x = 0; x < 192; ++x) n += Pixel(x, 50) != 0;
    return n;
  };
  Frame();
  EXPECT_NEAR(litWidth(), 60, 1);
  box->SetRotationY(60);
  Frame();
  EXPECT_NEAR(litWidth(), 30, 4);
}

}  // namespace
}  // namespace guitest

namespace guitest {
namespace {

TEST_F(GuiTest, FrameLoopAdvancesTheRootAndSoundKeyframesPlay) {
  engine::Runtime::Reset();
  auto audio = std::make_shared<engine::SilentAudio>();
  engine::Audio::Use(audio);
  ASSERT_TRUE(gui::UIPackage::AddPackage(R"({"name": "S", "id": "s001", "items": [
      {"id": "s1", "name": "ding", "type": "sound", "file": "ding.wav"},
      {"id": "c1", "name": "Card", "type": "component", "size": [100, 100],
       "children": [{"type": "graph", "name": "star", "visible": false}],
       "transitions": [
         {"name": "show", "items": [
           {"time": 0.5, "type": "sound", "value": "ding"},
           {"time": 0.5, "target": "", "type": "transition", "value": "pop"}]},
         {"name": "pop", "items": [{"time": 0, "target": "star", "type": "visible", "value": true}]}]}]})",
                                         Zip("ding.wav", {'R', 'I', 'F', 'F'}), "test/s"));
  auto card = std::static_pointer_cast<gui::GComponent>(gui::UIPackage::CreateObject("S", "Card"));
  root->AddChild(card);
  gui::AttachToRuntime(engine::Runtime::Get(), *root);
  card->GetTransition("show")->Play();
  engine::Runtime::Get().Step(0.25);
  EXPECT_FALSE(audio->WasPlayed("ding"));
  EXPECT_FALSE(card->GetChild("star")->visible());
  engine::Runtime::Get().Step(0.25);
  engine::Runtime::Get().Step(0.05);
  EXPECT_TRUE(audio->WasPlayed("ding"));
  EXPECT_TRUE(card->GetChild("star")->visible());
  engine::Audio::Use(nullptr);
  engine::Runtime::Reset();
}

TEST_F(GuiTest, GearsOfTextIconAndColourAndTheValueKinds) {
  ASSERT_TRUE(gui::UIPackage::AddPackage(R"({"name": "K", "id": "k001", "items": [
      {"id": "b", "name": "Bar", "type": "component", "size": [300, 20], "extension": "progress",
       "max": 200, "value": 50,
       "children": [{"type": "graph", "name": "bar", "size": [300, 20]}]},
      {"id": "x", "name": "Combo", "type": "component", "size": [300, 60], "extension": "combobox",
       "children": [{"type": "text", "name": "title"}]},
      {"id": "v", "name": "View", "type": "component", "size": [1000, 600],
       "controllers": [{"name": "mode", "pages": ["a", "b"]}],
       "children": [
         {"type": "text", "name": "caption", "text": "一", "color": "#000000",
          "gears": {"mode": {"text": {"1": "二"}, "color": {"1": "#FF0000"}}}},
         {"type": "loader", "name": "pic", "url": "",
          "gears": {"mode": {"icon": {"1": "ui://K/Bar"}}}},
         {"type": "component", "name": "Pb", "src": "Bar", "xy": [0, 100], "value": 100},
         {"type": "component", "name": "Cb", "src": "Combo", "xy": [0, 200], "selectedIndex": 1,
          "items": [{"title": "男", "name": "m"}, {"title": "女", "name": "f"}]},
         {"type": "graph", "name": "a", "xy": [0, 400]}, {"type": "graph", "name": "b", "xy": [200, 400]},
         {"type": "group", "name": "both", "members": ["a", "b"]}]}]})",
                                         std::nullopt, "test/k"));
  auto view = std::static_pointer_cast<gui::GComponent>(gui::UIPackage::CreateObject("K", "View"));
  root->AddChild(view);
  auto* caption = view->GetChild<gui::GTextField>("caption");
  view->GetController("mode")->SetSelectedIndex(1);
  EXPECT_EQ(caption->text(), "二");
  EXPECT_EQ(caption->color(), 0xFF0000FFu);
  view->GetController("mode")->SetSelectedIndex(0);
  EXPECT_EQ(caption->text(), "一");
  EXPECT_EQ(caption->color(), 0x000000FFu);

  auto* pb = view->GetChild<gui::GProgressBar>("Pb");
  ASSERT_TRUE(pb);
  EXPECT_DOUBLE_EQ(pb->GetChild("bar")->width(), 150);  // 100 of 200
  pb->SetValue(500);
  EXPECT_DOUBLE_EQ(pb->GetChild("bar")->width(), 300);
  pb->SetValue(200);
  pb->TweenValue(0, 1);
  Run(0.5);
  EXPECT_NEAR(pb->GetChild("bar")->width(), 150, 1);

  auto* cb = view->GetChild<gui::GComboBox>("Cb");
  ASSERT_TRUE(cb);
  EXPECT_EQ(cb->value(), "f");
  EXPECT_EQ(cb->GetChild("title")->text(), "女");
  int changed = 0;
  cb->onChanged.Add([&] { ++changed; });
  Tap(50, 230);  // opens the popup below the box
  ASSERT_TRUE(cb->popup() && cb->popup()->parent());
  gui::GObject* row0 = cb->popup()->GetChild("item0");
  gui::Rect r = row0->GetGlobalRect();
  Tap(r.x + 10, r.y + r.height / 2);
  EXPECT_EQ(cb->value(), "m");
  EXPECT_EQ(changed, 1);
  EXPECT_FALSE(cb->popup()->parent());

  auto* group = view->GetChild<gui::GGroup>("both");
  group->SetVisible(false);
  EXPECT_FALSE(view->GetChild("a")->InternalVisible());
  group->SetXY(10, 10);
  EXPECT_EQ(view->GetChild("b")->xy(), (gui::Vec2{210, 410}));
}

// A picture made in memory is copied to the window pixel for pixel wherever its loader stands
// upright at the picture's size, centred on the loader, whatever the root's scale; at another size
// it is drawn scaled.
TEST_F(RenderTest, LoaderPictureIsCopiedOneToOneAtItsSize) {
  // 7 x 7 opaque pixels, each a colour of its own.
  std::vector<std::uint32_t> argb;
  for (int i = 0; i < 49; ++i) argb.push_back(0xFF000000u | static_cast<std::uint32_t>(i * 5 + 10));
  auto picture = gui::MakePicture(7, 7, argb);
  auto loader = std::make_shared<gui::GLoader>();
  root->AddChild(loader);
  loader->SetPivot(0, 0);
  loader->SetFill(gui::FillType::ScaleFree);
  loader->SetPicture(picture);
  struct Case {
    double x, y, size;  // units, at 0.1 pixels per unit
    int left, top;      // where the copy lands
  };
  // 6.6 and 7.4 pixels are within a pixel of 7: still copied, centred on the loader.
  const Case cases[] = {
      {1003, 507, 70, 100, 51}, {1000, 500, 66, 100, 50}, {1004, 496, 74, 101, 50}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    loader->SetXY(c.x, c.y);
    loader->SetSize(c.size, c.size);
    Frame();
    for (int y = 0; y < 7; ++y)
      for (int x = 0; x < 7; ++x)
        ASSERT_EQ(Pixel(c.left + x, c.top + y), argb[y * 7 + x] & 0xFFFFFF) << x << "," << y;
    EXPECT_EQ(Pixel(c.left - 1, c.top + 3), 0u);
    EXPECT_EQ(Pixel(c.left + 7, c.top + 3), 0u);
  }
  // Three times the size: scaled, each picture pixel about 3 x 3 window pixels.
  loader->SetXY(1000, 500);
  loader->SetSize(210, 210);
  Frame();
  EXPECT_EQ(Pixel(101, 51), argb[0] & 0xFFFFFF);
  EXPECT_EQ(Pixel(119, 69), argb[48] & 0xFFFFFF);
  // A new address drops the picture.
  loader->SetURL("ui://nothing/here");
  EXPECT_EQ(loader->picture(), nullptr);
}

// A still start under moving drawing (a screen and its dim layer under a moving card) is kept as a
// picture made on the very frame that draws it: every frame still equals a whole redraw, drawing
// that comes after the moving card and lies outside what changed included.
TEST_F(RenderTest, KeptPictureOfTheStillLayersIsMadeMidAnimationWithTheFramesUnchanged) {
  renderer.surface = surface;
  auto add = [&](double x, double y, double w, double h, gui::Color fill, double radius) {
    auto g = std::make_shared<gui::GGraph>();
    if (radius > 0) {
      g->DrawRoundRect(w, h, fill, radius);
    } else {
      g->DrawRect(w, h, 0, 0, fill);
    }
    g->SetXY(x, y);
    root->AddChild(g);
    return g;
  };
  add(-20, -20, 1960, 1120, 0x3070C0FFu, 0);  // the screen, past the window's edges
  add(0, 0, 1920, 1080, 0x10243A8Cu, 0);      // its dim layer
  auto card = add(100, 300, 600, 400, 0xF0F4F8FFu, 60);
  add(1500, 100, 300, 200, 0xFF8040C0u, 40);  // drawn after the card, never changing
  // Whole redraws, every call drawn through SDL, on a second surface.
  SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 192, 108, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* otherSdl = SDL_CreateSoftwareRenderer(other);
  ASSERT_TRUE(otherSdl);
  const SDL_Color ground{0, 0, 0, 255};
  auto same = [](const SDL_Surface* a, const SDL_Surface* b) {
    for (int y = 0; y < a->h; ++y)
      if (std::memcmp(static_cast<const Uint8*>(a->pixels) + y * a->pitch,
                      static_cast<const Uint8*>(b->pixels) + y * b->pitch, a->w * 4) != 0)
        return false;
    return true;
  };
  long long madeOnAPartialFrame = 0;
  for (int step = 0; step < 10; ++step) {
    SCOPED_TRACE(step);
    card->SetXY(100 + 40 * step, 300);
    const gui::RenderStats before = renderer.stats;
    ASSERT_TRUE(renderer.Update(sdl, *root, ground, true));
    if (renderer.stats.framesPartial > before.framesPartial)
      madeOnAPartialFrame += renderer.stats.backdropsMade - before.backdropsMade;
    gui::Renderer fresh;
    fresh.cutCovered = false;
    ASSERT_TRUE(fresh.Update(otherSdl, *root, ground, true));
    EXPECT_TRUE(same(surface, other));
    fresh.ClearCache();
  }
  EXPECT_GE(renderer.stats.framesPartial, 5);
  EXPECT_GE(madeOnAPartialFrame, 1);
  EXPECT_GE(renderer.stats.backdropCopies, 1);
  SDL_DestroyRenderer(otherSdl);
  SDL_FreeSurface(other);
}
// A frame's new labels that would take more than a frame's budget to make are made over several
// frames: meanwhile the picture shown stays as it was and the root's clock waits, so that the
// panel's opening is first drawn at its first step, equal to a whole redraw of the tree.
TEST_F(RenderTest, NewLabelsOverAFramesBudgetAreMadeOverFramesWhileThePictureAndTheClockWait) {
  renderer.surface = surface;
  renderer.spreadMaking = true;
  const SDL_Color ground{0, 0, 0, 255};
  auto screen = std::make_shared<gui::GGraph>();
  screen->DrawRect(1920, 1080, 0, 0, 0x3070C0FFu);
  root->AddChild(screen);
  ASSERT_TRUE(renderer.Update(sdl, *root, ground, true));
  auto pixels = [&] {
    std::vector<Uint32> out;
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x) out.push_back(Pixel(x, y));
    return out;
  };
  const std::vector<Uint32> shown = pixels();

  auto panel = std::make_shared<gui::GComponent>();
  panel->SetSize(1920, 1080);
  panel->SetPivot(0.5, 0.5);
  for (int i = 0; i < 4; ++i) {
    auto text = std::make_shared<gui::GTextField>();
    text->SetFontSize(400);  // 40 pixels in the window
    text->SetColor(0xFFFFFFFFu);
    text->SetSize(1800, 240);
    text->SetText(testsupport::DistinctHan(0x600 + 28 * i, 28));
    text->SetXY(60, 40 + 250 * i);
    panel->AddChild(text);
  }
  root->AddChild(panel);
  panel->SetScale(0.7, 0.7);
  panel->TweenScale({1, 1}, 0.5);
  root->Advance(1.0 / 30);
  const double firstStep = panel->scaleX();
  ASSERT_GT(firstStep, 0.7);
  int makingFrames = 0;
  bool drawn = false;
  while (!drawn && makingFrames <= gui::Renderer::kMaxMakingFrames) {
    const long long rasterised = renderer.stats.textRasterised;
    drawn = renderer.Update(sdl, *root, ground, true);
    if (drawn) break;
    ++makingFrames;
    EXPECT_LT(renderer.stats.textRasterised - rasterised, 4);  // not all in one frame
    EXPECT_GT(renderer.stats.textRasterised, rasterised);      // but something each frame
    EXPECT_EQ(shown, pixels());
    root->Advance(1.0 / 30);
    EXPECT_EQ(panel->scaleX(), firstStep);  // the clock waited
  }
  ASSERT_TRUE(drawn);
  EXPECT_GE(makingFrames, 2);
  EXPECT_EQ(renderer.stats.framesMaking, makingFrames);
  EXPECT_EQ(renderer.stats.textRasterised, 4);
  EXPECT_EQ(panel->scaleX(), firstStep);
  const std::vector<Uint32> first = pixels();
  EXPECT_NE(shown, first);
  gui::Renderer fresh;
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
  SDL_RenderClear(sdl);
  fresh.Draw(sdl, *root);
  EXPECT_EQ(first, pixels());
  fresh.ClearCache();
  // From there the animation runs a step a frame.
  root->Advance(1.0 / 30);
  EXPECT_GT(panel->scaleX(), firstStep);
  EXPECT_TRUE(renderer.Update(sdl, *root, ground, true));
}
// A label larger than a frame's whole budget of making is made in a frame of its own: after other
// making it waits for the next frame, and first in a frame (which may have run other work) it
// waits once. Glyphs rasterised before cost little.
TEST_F(RenderTest, ALabelLargerThanTheBudgetIsMadeInAFrameOfItsOwn) {
  renderer.surface = surface;
  renderer.spreadMaking = true;
  const SDL_Color ground{0, 0, 0, 255};
  auto label = [&](int fontSize, int from, int chars, double y) {
    auto text = std::make_shared<gui::GTextField>();
    text->SetFontSize(fontSize);
    text->SetSize(1900, 500);
    text->SetText(testsupport::DistinctHan(from, chars));
    text->SetY(y);
    root->AddChild(text);
    return text;
  };
  // Each step: whether Update drew, and how many labels it rasterised.
  auto step = [&] {
    const long long was = renderer.stats.textRasterised;
    const bool drew = renderer.Update(sdl, *root, ground, true);
    return std::pair<bool, long long>{drew, renderer.stats.textRasterised - was};
  };
  using Step = std::pair<bool, long long>;
  label(200, 0x800, 4, 0);                 // small: 20 pixels a glyph
  auto big = label(600, 0x900, 120, 300);  // 60 pixels a glyph, 120 new ones: past the budget
  EXPECT_EQ(step(), Step(false, 1));       // the small one; the big one waits
  EXPECT_EQ(step(), Step(false, 1));       // the big one alone, drawn in the next frame
  EXPECT_EQ(step(), Step(true, 0));
  big->SetText(testsupport::DistinctHan(0xA00, 120));  // changed: first in its frame, it waits once
  EXPECT_EQ(step(), Step(false, 0));
  EXPECT_EQ(step(), Step(false, 1));
  EXPECT_EQ(step(), Step(true, 0));
  // The same characters again at that size: their glyphs are known, and the label is made and
  // drawn in one frame.
  label(600, 0xA00, 120, 600);
  EXPECT_EQ(step(), Step(true, 1));
  EXPECT_EQ(renderer.stats.framesMaking, 4);
}
}  // namespace
}  // namespace guitest
