#include <gtest/gtest.h>

#include "desktop/Scenario.h"
#include "desktop/SceneQuery.h"

using namespace desktop;

namespace {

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
    if (!*c.expectName) {
      EXPECT_FALSE(found) << c.path;
      continue;
    }
    ASSERT_TRUE(found) << c.path;
    EXPECT_EQ(found->node->name, c.expectName) << c.path;
    EXPECT_EQ(found->visible, c.visible) << c.path;
    if (std::string(c.path) == "**/Btn_Next") {
      EXPECT_FALSE(found->node->text) << "the visible list button, not the hidden login one";
    }
  }
}

TEST(SceneQueryResolve, NearestExistingPrefixOfAMissingPath) {
  SceneNode root = Fixture();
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
  root.children[0].visible = true;
  next = FindByText(root, "下一步");
  ASSERT_TRUE(next);
  EXPECT_EQ(next->node->name, "Btn_Next");
  EXPECT_FALSE(FindByText(root, "下一"));
}
