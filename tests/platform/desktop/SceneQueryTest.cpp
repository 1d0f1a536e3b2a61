/*
 * Checks how objects are found in a scene tree and how one object is described as JSON. A fixed
 * tree of a hidden and a visible screen, with names and texts repeated in both, serves the path,
 * nearest-prefix, text and index searches, so that each must choose between candidates. The
 * property test builds single nodes instead and looks at which fields appear and in what order.
 */
#include <gtest/gtest.h>

#include "desktop/Scenario.h"
#include "desktop/SceneQuery.h"

using namespace desktop;

namespace {

// Leaves text unset, which differs from an empty text: the wildcard test relies on it to recognise
// the list's button. Children are passed by value, so a tree can be written as one nested
// expression.
SceneNode Node(const char* kind, const char* name, bool visible = true,
               std::vector<SceneNode> children = {}) {
  SceneNode n;
  n.kind = kind;
  n.name = name;
  n.visible = visible;
  n.children = std::move(children);
  return n;
}

SceneNode Labelled(const char* kind, const char* name, const char* text, bool visible = true) {
  SceneNode n = Node(kind, name, visible);
  n.text = text;
  return n;
}

// Root
//   Login (hidden)  / panel / Btn_Next "下一步"
//   Hall            / panel / Btn_Next "下一步" (label), Text_Title "大厅"
//                   / list  / Btn_Next
SceneNode Fixture() {
  return Node(
      "root", "GRoot", true,
      {Node("component", "Login", false,
            {Node("component", "panel", true, {Labelled("button", "Btn_Next", "下一步")})}),
       Node("component", "Hall", true,
            {Node("component", "panel", true,
                  {Labelled("label", "Lb_Next", "下一步"), Labelled("text", "Text_Title", "大厅")}),
             Node("list", "list", true, {Node("button", "Btn_Next")})})});
}

// Dereferences the split path without a check, so the path given must be well formed.
std::vector<std::string> Names(const char* path) {
  return *SplitPath(path);
}

}  // namespace

TEST(SceneQueryResolve, PathsWithWildcardsPreferTheFirstVisibleMatch) {
  SceneNode root = Fixture();
  struct Case {
    const char* path;
    const char* expectName;    // "" = nothing
    const char* expectParent;  // the parent's name, to tell equal names apart
    bool visible;
  };
  const Case cases[] = {
      {"Hall/panel/Text_Title", "Text_Title", "panel", true},
      {"Login/panel/Btn_Next", "Btn_Next", "panel", false},  // found, though hidden
      {"**/Btn_Next", "Btn_Next", "list", true},             // the hidden one is passed over
      {"*/panel/Lb_Next", "Lb_Next", "panel", true},
      {"**/panel/**/Text_Title", "Text_Title", "panel", true},
      {"Hall/**", "Hall", "", true},  // ** may match no names at all
      {"Hall/Text_Title", "", "", false},
      {"*/*/*/*", "", "", false},
  };
  for (const Case& c : cases) {
    auto found = Resolve(root, Names(c.path));
    // Tests the first character, so an empty expected name means that the path must find nothing.
    if (!*c.expectName) {
      EXPECT_FALSE(found) << c.path;
      continue;
    }
    ASSERT_TRUE(found) << c.path;
    EXPECT_EQ(found->node->name, c.expectName) << c.path;
    EXPECT_EQ(found->visible, c.visible) << c.path;
    // Both candidates have the same name; the hidden one carries a text and the list's button has
    // none, so the missing text tells which was found.
    if (std::string(c.path) == "**/Btn_Next") {
      EXPECT_FALSE(found->node->text) << "the visible list button, not the hidden login one";
    }
  }
}

TEST(SceneQueryResolve, NearestExistingPrefixOfAMissingPath) {
  SceneNode root = Fixture();
  // Names are dropped from the end until the rest resolves: Btn_Gone is missing, so both it and x
  // go. If even the first name is missing the result is empty, and wildcards come back as they
  // were written.
  EXPECT_EQ(NearestPrefix(root, Names("Hall/panel/Btn_Gone/x")), "Hall/panel");
  EXPECT_EQ(NearestPrefix(root, Names("Nowhere/panel")), "");
  EXPECT_EQ(NearestPrefix(root, Names("*/list/Btn_Gone")), "*/list");
}

TEST(SceneQueryResolve, TextFindsVisibleButtonsBeforeLabels) {
  SceneNode root = Fixture();
  auto next = FindByText(root, "下一步");
  ASSERT_TRUE(next);
  // The only button showing it is hidden with the login screen; the hall's label wins.
  EXPECT_EQ(next->node->name, "Lb_Next");
  // Children follow the fixture's order, so index 0 is Login. Showing it makes its button a
  // candidate, which then wins over the hall's label.
  root.children[0].visible = true;
  next = FindByText(root, "下一步");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->node->name, "Btn_Next");
  // The whole text must match; the beginning of a label is not enough.
  EXPECT_FALSE(FindByText(root, "下一"));
}

TEST(SceneQueryResolve, HashNumberNamesTheChildAtThatIndex) {
  SceneNode root = Fixture();
  struct Case {
    const char* path;
    const char* expectName;  // "" = nothing
  };
  // Indexes start at 0 and may be mixed with names and wildcards. Hall has two children, so #1 is
  // the list and #2 is past the end.
  const Case cases[] = {
      {"Hall/#1", "list"},           {"Hall/#1/#0", "Btn_Next"},
      {"#1/panel/#1", "Text_Title"}, {"Hall/#2", ""},  // past the last child
      {"Hall/panel/#0/#0", ""},      {"**/list/#0", "Btn_Next"},
      {"*/#0/#0", "Lb_Next"},  // the first visible match, not the hidden login button
  };
  for (const Case& c : cases) {
    auto found = Resolve(root, Names(c.path));
    if (!*c.expectName) {
      EXPECT_FALSE(found) << c.path;
      continue;
    }
    ASSERT_TRUE(found) << c.path;
    EXPECT_EQ(found->node->name, c.expectName) << c.path;
  }
  // The list has a single child, so #4 is dropped and the prefix keeps its index form.
  EXPECT_EQ(NearestPrefix(root, Names("Hall/#1/#4")), "Hall/#1");
}

TEST(SceneQueryProperties, StateFieldsAppearOnlyForTheKindsThatHaveThem) {
  SceneNode check = Node("button", "Btn_Remember");
  check.selected = true;
  check.mode = "check";
  SceneNode list = Node("list", "Lst_Box");
  // In order of the checks below: 42 items, selected index 3, scrollY 250.5 and scrollPercent
  // 0.25. The third value, 0, is not checked.
  list.list = ListState{42, 3, 0, 250.5, 0.25};
  SceneNode input = Node("textinput", "input_Psw");
  input.text = "abc";
  // Holds prompt, password flag, maximum length and the shown text. The real text stays in text,
  // so "abc" and "***" are reported side by side.
  input.input = InputState{"请输入密码", true, 16, "***"};
  SceneNode graph = Node("graph", "bg");
  graph.fill = "#ff0000ff";

  auto j = Properties(check);
  EXPECT_EQ(j["selected"], true);
  EXPECT_EQ(j["mode"], "check");
  EXPECT_FALSE(j.contains("itemCount"));
  j = Properties(list);
  EXPECT_EQ(j["itemCount"], 42);
  EXPECT_EQ(j["selectedIndex"], 3);
  EXPECT_EQ(j["scrollY"], 250.5);
  EXPECT_EQ(j["scrollPercent"], 0.25);
  EXPECT_FALSE(j.contains("selected"));
  j = Properties(input);
  EXPECT_EQ(j["text"], "abc");
  EXPECT_EQ(j["password"], true);
  EXPECT_EQ(j["maxLength"], 16);
  EXPECT_EQ(j["shown"], "***");
  EXPECT_EQ(j["prompt"], "请输入密码");
  j = Properties(graph);
  EXPECT_EQ(j["fill"], "#ff0000ff");
  EXPECT_FALSE(j.contains("password"));
  // The fields every object had keep their place at the front.
  std::vector<std::string> keys;
  // Relies on the JSON object keeping insertion order; one that sorts its keys would put alpha
  // before kind. The comparison below also needs at least the 12 front keys to be present.
  for (auto it = j.begin(); it != j.end(); ++it) keys.push_back(it.key());
  const std::vector<std::string> front = {"kind",   "name",     "x",      "y",
                                          "width",  "height",   "global", "scaleX",
                                          "scaleY", "rotation", "alpha",  "visible"};
  EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + front.size()), front);
}
