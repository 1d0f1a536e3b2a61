/*
 * Checks how a list lays out, scrolls, pools and selects its items, by driving a real one inside
 * the root. The fixture adds ListHost to the root and keeps a raw pointer to the list within it,
 * which the tests then fill, scroll or tap. An animated scroll moves as Run advances the root, so
 * a test can stop and look at it half way. Most expected numbers follow from the sizes in the test
 * package.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <vector>

#include "GuiFixture.h"
#include "gui/GTween.h"

namespace guitest {
namespace {

using gui::GList;

class ListTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    host = Make("ListHost");
    root->AddChild(host);
    // The host owns the list; this pointer is good only while the host lives.
    list = host->GetChild<GList>("Lst");
    ASSERT_TRUE(list);
  }
  std::vector<int> ShownItems() const {
    std::vector<int> shown;
    // A virtual list has fewer children than items, so a child's place says nothing of its item
    // until it is mapped.
    for (int i = 0; i < list->numChildren(); ++i) shown.push_back(list->ChildIndexToItemIndex(i));
    return shown;
  }
  std::vector<std::string> ShownTitles() const {
    std::vector<std::string> titles;
    for (int i = 0; i < list->numChildren(); ++i) titles.push_back(list->GetChildAt(i)->text());
    return titles;
  }
  std::shared_ptr<gui::GComponent> host;
  GList* list = nullptr;
};

TEST_F(ListTest, LoopingVirtualListScrolledPastItsEndWrapsItemIndexes) {
  list->SetVirtualAndLoop();
  list->itemRenderer = [](int index, gui::GObject* item) {
    item->SetText("item" + std::to_string(index));
  };
  list->SetNumItems(5);
  // 150 units high, items 50: three in view.
  EXPECT_EQ(ShownItems(), (std::vector<int>{0, 1, 2}));
  struct Step {
    int steps;
    std::vector<int> shown;
  };
  // Each step starts where the last one ended, and the first item shown is the running total
  // modulo 5: 2, 4, 7 gives 2, then 7 - 4 = 3. The last case scrolls backwards.
  const std::vector<Step> steps = {{2, {2, 3, 4}}, {2, {4, 0, 1}}, {3, {2, 3, 4}}, {-4, {3, 4, 0}}};
  for (const Step& s : steps) {
    list->ScrollStep(s.steps);
    EXPECT_EQ(ShownItems(), s.shown) << "after " << s.steps;
    std::vector<std::string> titles;
    for (int i : s.shown) titles.push_back("item" + std::to_string(i));
    // The titles prove that the renderer ran again for the children given new items, not just that
    // the indexes moved.
    EXPECT_EQ(ShownTitles(), titles);
    EXPECT_EQ(list->GetFirstChildInView(), s.shown[0]);
  }
}

TEST_F(ListTest, AnimatedStepScrollsOverTimeAndEndsOnce) {
  list->SetVirtual();
  list->SetNumItems(10);
  int scrolls = 0, ends = 0;
  list->onScroll.Add([&] { ++scrolls; });
  list->onScrollEnd.Add([&] { ++ends; });
  list->ScrollDown(1, true);
  // Starting the animation moves nothing by itself; the position changes when time advances.
  EXPECT_DOUBLE_EQ(list->scrollPos().y, 0);
  Run(0.1);
  EXPECT_GT(list->scrollPos().y, 0);
  EXPECT_LT(list->scrollPos().y, 50);
  // With the 0.1 before it, 0.6 seconds have now passed, enough for the step to finish and report
  // its end once.
  Run(0.5);
  EXPECT_DOUBLE_EQ(list->scrollPos().y, 50);
  EXPECT_EQ(ends, 1);
  EXPECT_GE(scrolls, 2);
  // 10 items of 50 in 150: 350 units of travel.
  EXPECT_NEAR(list->scrollPercent(), 50.0 / 350.0, 1e-9);
  // Item 9 spans 450 to 500, so bringing it into view needs the full travel of 350. No time is
  // advanced here: the jump is immediate.
  list->ScrollToView(9);
  EXPECT_DOUBLE_EQ(list->scrollPercent(), 1.0);
  list->ScrollToView(0);
  EXPECT_DOUBLE_EQ(list->scrollPos().y, 0);
}

// The tween registry can drop a list's scroll tween while the list lives on: all tweens at
// once when the runtime is torn down before the views, or the list's own when they are killed by
// target. The list then is no longer scrolling, its next step starts where it stands, and its
// end touches no freed tween.
TEST_F(ListTest, AListOutlivesTheScrollTweenTheRegistryDropped) {
  list->SetVirtual();
  list->SetNumItems(10);
  const std::pair<const char*, std::function<void()>> drops[] = {
      {"every tween dropped", [] { gui::GTween::KillAll(); }},
      {"killed by target and swept", [this] {
         gui::GTween::Kill(list);
         // An update of zero seconds lets the registry sweep out the killed tween without moving
         // any other forward.
         gui::GTween::Update(0);
       }}};
  for (const auto& [what, drop] : drops) {
    SCOPED_TRACE(what);
    // The case before left the list one item further on, so each starts again from the top.
    list->SetScrollPos({0, 0});
    list->ScrollDown(1, true);
    Run(0.1);
    ASSERT_TRUE(list->isScrolling());
    const double at = list->scrollPos().y;
    ASSERT_GT(at, 0);
    ASSERT_LT(at, 50);
    drop();
    EXPECT_FALSE(list->isScrolling());
    list->ScrollDown(1, false);
    // The step counts from where the list stopped, not from the lost target: stopped at 20, it
    // goes to 70, not 100.
    EXPECT_DOUBLE_EQ(list->scrollPos().y, at + 50);
  }
  // Torn down in that order: the tweens first, then the list, still scrolling.
  list->ScrollDown(1, true);
  Run(0.1);
  ASSERT_TRUE(list->isScrolling());
  gui::GTween::KillAll();
  root->RemoveChild(host.get());
  // Cleared before the host is released, since it would dangle from then on.
  list = nullptr;
  host.reset();
  EXPECT_EQ(gui::GTween::Count(), 0);
}

TEST_F(ListTest, ItemsReturnedToThePoolAreReusedByTheNextAdd) {
  std::set<gui::GObject*> first;
  for (int i = 0; i < 3; ++i) first.insert(list->AddItemFromPool());
  // Three entries in the set mean three different objects: the pool did not hand out one twice.
  EXPECT_EQ(first.size(), 3u);
  EXPECT_FALSE(first.count(nullptr));
  list->RemoveChildrenToPool();
  EXPECT_EQ(list->numChildren(), 0);
  EXPECT_EQ(list->poolCount(), 3);
  std::set<gui::GObject*> second;
  // The URL is the list's default item spelled out, so it draws on the same pooled objects as the
  // calls without one. The sets are compared because the order of reuse does not matter.
  for (int i = 0; i < 3; ++i) second.insert(list->AddItemFromPool("ui://T/Item"));
  EXPECT_EQ(first, second);
  EXPECT_EQ(list->poolCount(), 0);
  // Column layout: each item below the last.
  EXPECT_DOUBLE_EQ(list->GetChildAt(2)->y(), 100);
}

TEST_F(ListTest, MultipleSelectionTogglesTheClickedItemBeforeClickItemRuns) {
  list->SetNumItems(3);
  std::vector<std::vector<int>> seen;
  std::vector<int> clicked;
  list->onClickItem.Add([&](gui::EventContext& ctx) {
    // The selection is copied inside the handler, which shows what a listener sees at that moment
    // and not the state after the tap.
    seen.push_back(list->GetSelection());
    clicked.push_back(list->GetChildIndex(ctx.data));
  });
  Tap(100, 75);   // item 1
  Tap(100, 125);  // item 2
  Tap(100, 75);   // item 1 again
  EXPECT_EQ(clicked, (std::vector<int>{1, 2, 1}));
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], (std::vector<int>{1}));
  EXPECT_EQ(seen[1], (std::vector<int>{1, 2}));
  EXPECT_EQ(seen[2], (std::vector<int>{2}));
  EXPECT_FALSE(static_cast<gui::GButton*>(list->GetChildAt(1))->selected());
  EXPECT_TRUE(static_cast<gui::GButton*>(list->GetChildAt(2))->selected());
  // Single selection keeps one.
  list->selectionMode = gui::ListSelectionMode::Single;
  // Item 2 is still selected from before, so this tap must also deselect it.
  Tap(100, 25);
  EXPECT_EQ(list->GetSelection(), (std::vector<int>{0}));
}

TEST_F(ListTest, DraggingScrollsTheListAndIsNoClick) {
  list->SetNumItems(6);
  int clicks = 0, ends = 0;
  list->onClickItem.Add([&] { ++clicks; });
  list->onScrollEnd.Add([&] { ++ends; });
  root->HandlePointer(100, 140, true);
  // Eight moves of 10 take the pointer from 140 to 60, so the list scrolls 80. Six items are 300
  // high and leave 150 of travel, so the end of the list does not limit it.
  for (int y = 130; y >= 60; y -= 10) root->HandlePointer(100, y, true);
  root->HandlePointer(100, 60, false);
  EXPECT_DOUBLE_EQ(list->scrollPos().y, 80);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(ends, 1);
  // The view is clipped: items scrolled below its bottom are not hit there.
  EXPECT_EQ(root->HitTestWindow(100, 160), host.get());
  // The hit may be a part inside an item, so the loop climbs to the list's own child. At y 10 the
  // content position is 90, which is within item 1.
  gui::GObject* item = root->HitTestWindow(100, 10);
  while (item && item->parent() != list) item = item->parent();
  EXPECT_EQ(list->ChildIndexToItemIndex(list->GetChildIndex(item)), 1);
}

TEST_F(ListTest, FlowLayoutPlacesItemsInRows) {
  // Two items and a gap take 200 + 10 + 200 = 410 of the 450; a third would need 620, so it starts
  // a new row. Rows lie 50 + 5 = 55 apart.
  list->SetSize(450, 200);
  list->SetLayout(gui::ListLayoutType::FlowHorizontal);
  list->SetColumnGap(10);
  list->SetLineGap(5);
  list->SetNumItems(5);
  std::vector<gui::Vec2> at;
  for (int i = 0; i < 5; ++i) at.push_back(list->GetChildAt(i)->xy());
  EXPECT_EQ(at, (std::vector<gui::Vec2>{{0, 0}, {210, 0}, {0, 55}, {210, 55}, {0, 110}}));
}

}  // namespace
}  // namespace guitest
