/*
 * Feeds package descriptions as JSON text to the parser and checks either the values read or the
 * error lines given. Package() splices two fragments into one small description, so a test can add
 * a single mistake and know which item and field the error must name. Parse yields no package for
 * a bad description and adds its messages to the caller's vector. The last test hands two parsed
 * packages to CheckCrossReferences, which catches references to other packages that Parse lets
 * through.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/PackageDesc.h"

namespace {

// A small package that uses most kinds; each bad case below breaks one thing in it.
std::string Package(const std::string& tipsChildren, const std::string& extraItems = "") {
  // The children go into Tips, which is why errors about them name item "Tips" (c16). extraItems
  // is placed straight after the last item, so a fragment must begin with its own comma. Children
  // can refer to Button_Tex, the image bg and the controller vr, whose pages are 0 and 1.
  return R"({"name": "Basics", "id": "bs01", "items": [
    {"id": "c1", "name": "Button_Tex", "type": "component", "size": [200, 120],
     "extension": "button", "mode": "check",
     "controllers": [{"name": "button", "pages": ["up", "down", "over", "selectedOver"]}],
     "children": [{"type": "text", "name": "title", "size": [200, 120], "fontSize": 40,
                   "align": "center", "vAlign": "middle", "color": "#336699"}]},
    {"id": "c16", "name": "Tips", "type": "component", "size": [800, 600],
     "controllers": [{"name": "vr", "pages": ["off", "on"], "selected": 1}],
     "children": [)" +
         tipsChildren + R"(],
     "transitions": [{"name": "show", "items": [
        {"time": 0, "target": "", "type": "alpha", "value": 0,
         "tween": {"duration": 0.5, "ease": "quadOut", "end": 1}},
        {"time": 0.2, "type": "sound", "value": "click"}]}]},
    {"id": "i1", "name": "bg", "type": "image", "file": "bg.png", "scale9": [10, 10, 20, 20]},
    {"id": "s1", "name": "click", "type": "sound", "file": "click.wav"})" +
         extraItems + R"(]})";
}

// Names here depend on Package(): src and defaultItem must match its items, and the gears its
// controller vr. The list is virtual because a looping list is refused otherwise.
const char* kGoodChildren = R"(
  {"type": "image", "name": "n1", "src": "bg", "size": [800, 600]},
  {"type": "component", "name": "Btn_Ok", "src": "Button_Tex", "xy": [300, 400], "title": "确定",
   "gears": {"vr": {"display": [1], "xy": {"0": [10, 20]}, "look": {"1": {"alpha": 0.5}}}}},
  {"type": "list", "name": "Lst_Box", "defaultItem": "ui://Basics/Button_Tex", "virtual": true,
   "loop": true, "layout": "flowHorizontal", "columnCount": 3},
  {"type": "graph", "name": "frame", "shape": "roundrect", "fill": "#FFFFFF80", "radius": 24,
   "relations": ["bottom", "width"]},
  {"type": "group", "name": "all", "members": ["n1", "Btn_Ok"]})";

TEST(PackageDescTest, ParsesAValidPackageWithItsValues) {
  std::vector<std::string> errors;
  auto pkg = gui::PackageDesc::Parse(Package(kGoodChildren), "basics.json", errors);
  ASSERT_TRUE(pkg) << (errors.empty() ? "" : errors[0]);
  // A URL can hold the package id followed directly by the item id, or the two names with a slash
  // between them. Both forms must lead to the same item that a direct lookup gives.
  EXPECT_EQ(pkg->FindByURL("ui://bs01c16"), pkg->FindByName("Tips"));
  EXPECT_EQ(pkg->FindByURL("ui://Basics/bg"), pkg->FindById("i1"));
  const gui::ItemDesc& tips = *pkg->FindByName("Tips");
  EXPECT_EQ(tips.controllers[0].selected, 1);
  const gui::ChildDesc& ok = *tips.FindChild("Btn_Ok");
  EXPECT_EQ(ok.xy, (gui::Vec2{300, 400}));
  EXPECT_EQ(*ok.title, "确定");
  // Stops the test here if the count is wrong, since the next lines index into the gears.
  ASSERT_EQ(ok.gears.size(), 1u);
  // Page keys are strings in the JSON and numbers once parsed: "0" becomes 0.
  EXPECT_EQ(ok.gears[0].xy.at(0), (gui::Vec2{10, 20}));
  EXPECT_DOUBLE_EQ(*ok.gears[0].look.at(1).alpha, 0.5);
  // Colours are held as red, green, blue, alpha from the high byte down. The fill carries its own
  // alpha of 80, while #336699 further below has none and gets FF.
  EXPECT_EQ(tips.FindChild("frame")->fillColor, 0xFFFFFF80u);
  // One relations array fills two fields, one for each axis, so the order of its entries does not
  // decide where they go.
  EXPECT_EQ(tips.FindChild("frame")->relationX, gui::RelationX::Width);
  EXPECT_EQ(tips.FindChild("frame")->relationY, gui::RelationY::Bottom);
  EXPECT_EQ(ok.relationX, gui::RelationX::None);
  EXPECT_EQ(ok.relationY, gui::RelationY::None);
  EXPECT_EQ(pkg->FindByName("Button_Tex")->children[0].color, 0x336699FFu);
  EXPECT_EQ(pkg->FindByName("Button_Tex")->mode, gui::ButtonMode::Check);
  // The length is the latest end of any keyframe: the alpha tween runs from 0 to 0.5, and the
  // sound at 0.2 ends before that.
  EXPECT_DOUBLE_EQ(tips.transitions[0].Length(), 0.5);
  // Files come in the order of the items; components have none and add nothing.
  EXPECT_EQ(pkg->ResourceFiles(), (std::vector<std::string>{"bg.png", "click.wav"}));
}

TEST(PackageDescTest, RejectsBadInputNamingFileItemAndField) {
  // A case puts its mistake either among the children of Tips or in an extra item, and names the
  // text that must turn up.
  struct Case {
    std::string children;
    std::string extraItems;
    std::string expected;  // a fragment of one error line after the file name
  };
  // Indexes in the expected text count from 0 and point at the entry at fault. For the relations
  // height, centerX, bottom, the first takes the vertical axis and the second the horizontal, so
  // bottom at index 2 is the one refused. Page 2 of vr is the first past its two pages.
  const std::vector<Case> cases = {
      {R"({"type": "image", "name": "n1", "src": "bg", "colour": "#FFFFFF"})", "",
       R"(item "Tips" (c16): children[0].colour: unknown key)"},
      {R"({"type": "component", "name": "a", "src": "Missing"})", "",
       R"(item "Tips" (c16): children[0].src: no component item named "Missing")"},
      {R"({"type": "graph", "name": "a"}, {"type": "text", "name": "a"})", "",
       R"(item "Tips" (c16): children[1].name: child name "a" is used twice)"},
      {R"({"type": "graph", "name": "a", "gears": {"page": {"display": [0]}}})", "",
       R"(item "Tips" (c16): children[0].gears.page: no controller named "page")"},
      {R"({"type": "graph", "name": "a", "gears": {"vr": {"display": [2]}}})", "",
       R"(children[0].gears.vr.display: page 2 does not exist)"},
      {R"({"type": "graph", "name": "a", "shape": "star"})", "",
       R"(children[0].shape: "star" is not one of)"},
      {R"({"type": "graph", "name": "a", "alpha": 2})", "",
       R"(children[0].alpha: must be between 0 and 1)"},
      {R"({"type": "text", "name": "a", "color": "red"})", "",
       R"(children[0].color: must be a colour)"},
      {R"({"type": "image", "name": "a"})", "", R"(children[0].src: is required)"},
      // Button_Tex's title is a text, not an input.
      {R"({"type": "component", "name": "a", "src": "Button_Tex", "password": true})", "",
       R"(children[0]: prompt, password, maxLength and digitsOnly set up the title input of a )"
       R"(label or button; "Button_Tex" has no title input)"},
      {R"({"type": "input", "name": "a", "digitsOnly": 1})", "",
       R"(children[0].digitsOnly: must be)"},
      {R"({"type": "graph", "name": "a", "relations": ["width", "stretch"]})", "",
       R"(item "Tips" (c16): children[0].relations[1]: "stretch" is not one of)"},
      {R"({"type": "graph", "name": "a", "relations": ["height", "centerX", "bottom"]})", "",
       R"(children[0].relations[2]: "bottom": only one relation per axis)"},
      {R"({"type": "graph", "name": "a", "relations": [1]})", "",
       R"(children[0].relations[0]: must be one of)"},
      {R"({"type": "graph", "name": "a", "relations": "width"})", "",
       R"(children[0].relations: must be an array)"},
      {R"({"type": "list", "name": "a", "loop": true})", "",
       R"(children[0].loop: a looping list must be virtual)"},
      {R"({"type": "list", "name": "a", "items": [{"title": "x"}]})", "",
       R"(children[0].items[0]: needs a "url")"},
      {"", R"(, {"id": "c1", "name": "Other", "type": "component", "size": [1, 1]})",
       R"(item "Other" (c1): id: item id "c1" is used twice)"},
      {"", R"(, {"id": "c9", "name": "Loop", "type": "component", "size": [1, 1],
                  "children": [{"type": "component", "src": "Loop"}]})",
       R"(item "Loop" (c9): children: the component contains itself)"},
      {"", R"(, {"id": "i9", "name": "pic", "type": "image"})",
       R"(item "pic" (i9): file: is required)"},
      {"", R"(, {"id": "c9", "name": "P", "type": "component", "size": [1, 1], "max": 5})",
       R"(item "P" (c9): max: unknown key)"},
  };
  for (const Case& c : cases) {
    // A new vector for each case, so that a message from an earlier one cannot satisfy this one.
    std::vector<std::string> errors;
    auto pkg =
        gui::PackageDesc::Parse(Package(c.children, c.extraItems), "pkg/basics.json", errors);
    EXPECT_FALSE(pkg) << c.expected;
    bool found = false;
    for (const std::string& e : errors) {
      // A search that may match only at position 0 is a test for a prefix: every error line, not
      // just the expected one, must start with the file name.
      EXPECT_EQ(e.rfind("pkg/basics.json: ", 0), 0u) << e;
      // One match is enough, so a case still passes if the same mistake gives further errors.
      found = found || e.find(c.expected) != std::string::npos;
    }
    EXPECT_TRUE(found) << "expected \"" << c.expected << "\" in:\n"
                       << (errors.empty() ? "(no errors)" : errors[0]);
  }
}

TEST(PackageDescTest, RejectsBadTransitionsAndReportsEveryError) {
  // Four keyframes in one transition each hold a different mistake: an unknown target, a tween on
  // a type that has no steps between, a negative time, and a transition that plays itself. Finding
  // all four messages shows that the parser goes on after the first error.
  std::string bad = Package(kGoodChildren, R"(, {"id": "c9", "name": "Anim", "type": "component",
     "size": [1, 1], "children": [{"type": "graph", "name": "g"}],
     "transitions": [{"name": "t", "items": [
       {"time": 0, "target": "nobody", "type": "alpha", "value": 1},
       {"time": 0, "target": "g", "type": "visible", "value": true, "tween": {"duration": 1, "end": false}},
       {"time": -1, "target": "g", "type": "alpha", "value": 1},
       {"time": 0, "target": "", "type": "transition", "value": "t"}]}]})");
  std::vector<std::string> errors;
  EXPECT_FALSE(gui::PackageDesc::Parse(bad, "f.json", errors));
  // Looks for the fragment in any line, so the order of the errors is left open.
  auto has = [&](const std::string& fragment) {
    for (const std::string& e : errors)
      if (e.find(fragment) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(has("transitions[0].items[0].target: no child named \"nobody\""));
  EXPECT_TRUE(has("transitions[0].items[1].tween: this keyframe type cannot be tweened"));
  EXPECT_TRUE(has("transitions[0].items[2].time: must be between 0"));
  EXPECT_TRUE(has("transitions[0].items[3].value: no other transition named \"t\""));
  // Cleared because Parse is given the same vector again, and the count below must cover the
  // broken text alone.
  errors.clear();
  EXPECT_FALSE(gui::PackageDesc::Parse("{\"name\": \"X\", ", "broken.json", errors));
  // Text that is not JSON has no items to check, so there is exactly one error and it is about the
  // package as a whole.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("broken.json: package: not valid JSON"), std::string::npos);
}

TEST(PackageDescTest, CrossPackageReferencesMustExist) {
  std::vector<std::string> errors;
  auto basics = gui::PackageDesc::Parse(Package(kGoodChildren), "basics.json", errors);
  // Login parses although two of its three references lead nowhere: they name another package, and
  // Parse sees one package at a time.
  auto login = gui::PackageDesc::Parse(R"({"name": "Login", "id": "lg01", "items": [
      {"id": "c1", "name": "Login", "type": "component", "size": [10, 10], "children": [
        {"type": "component", "name": "ok", "src": "Button_Tex", "pkg": "Basics"},
        {"type": "component", "name": "bad", "src": "Button_Nope", "pkg": "Basics"},
        {"type": "image", "name": "pic", "src": "bg", "pkg": "Nowhere"}]}]})",
                                       "login.json", errors);
  // Both must have parsed, as the next call takes the address of what they hold.
  ASSERT_TRUE(basics && login) << (errors.empty() ? "" : errors[0]);
  EXPECT_FALSE(
      gui::CheckCrossReferences({&*basics, &*login}, {"basics.json", "login.json"}, errors));
  // Child 0 resolves and gives no error. Child 1 names a loaded package without that item, so src
  // is blamed; child 2 names a package not in the list, so pkg is. An exact count also shows that
  // the valid reference is not reported.
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("login.json: item \"Login\" (c1): children[1].src"), std::string::npos);
  EXPECT_NE(errors[1].find("children[2].pkg: no package named \"Nowhere\""), std::string::npos);
}

}  // namespace
