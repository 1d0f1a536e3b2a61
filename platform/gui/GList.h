// A list of items made from a default item: pool, layouts, scroll pane, virtual and looping
// lists, selection and item events.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/GComponent.h"

namespace gui {

class GTweener;

class GList : public GComponent {
 public:
  GList();
  ~GList() override;
  ObjectType Type() const override { return ObjectType::List; }

  // Address of the component items are made from when none is given.
  std::string defaultItem;
  ListLayoutType layout() const { return layout_; }
  void SetLayout(ListLayoutType l) {
    layout_ = l;
    Relayout();
  }
  int lineCount() const { return lineCount_; }
  void SetLineCount(int n) {
    lineCount_ = n;
    Relayout();
  }
  int columnCount() const { return columnCount_; }
  void SetColumnCount(int n) {
    columnCount_ = n;
    Relayout();
  }
  double lineGap() const { return lineGap_; }
  void SetLineGap(double g) {
    lineGap_ = g;
    Relayout();
  }
  double columnGap() const { return columnGap_; }
  void SetColumnGap(double g) {
    columnGap_ = g;
    Relayout();
  }
  ListSelectionMode selectionMode = ListSelectionMode::Single;
  ScrollType scrollType() const { return scroll_; }
  void SetScrollType(ScrollType s) { scroll_ = s; }
  void SetOverflow(OverflowType o);
  OverflowType overflow() const { return overflow_; }

  // Pool: returned items are kept per address and handed out again.
  GObject* AddItemFromPool(const std::string& url = "");
  std::shared_ptr<GObject> GetFromPool(const std::string& url = "");
  void ReturnToPool(std::shared_ptr<GObject> obj);
  void RemoveChildToPool(GObject* child);
  void RemoveChildToPoolAt(int index);
  void RemoveChildrenToPool();
  int poolCount() const;

  // Virtual lists make only the items in view; itemRenderer fills item `index` into an object.
  void SetVirtual();
  void SetVirtualAndLoop();
  bool isVirtual() const { return virtual_; }
  bool isLoop() const { return loop_; }
  std::function<void(int index, GObject* item)> itemRenderer;
  int numItems() const;
  void SetNumItems(int n);
  void RefreshVirtualList();
  // Sizes the list to show every item (or `n` of them), as a list without a scroll pane does.
  void ResizeToFit(int n = -1);

  // Item index (of all items, virtual lists included) <-> index among the children.
  int ChildIndexToItemIndex(int childIndex) const;
  int ItemIndexToChildIndex(int itemIndex) const;

  // Selection by item index.
  int selectedIndex() const;
  void SetSelectedIndex(int index);
  std::vector<int> GetSelection() const;
  void AddSelection(int index, bool scrollItToView = false);
  void RemoveSelection(int index);
  void ClearSelection();
  void SelectAll();

  // Scrolling. Positions are in units of content; percent runs 0..1.
  Vec2 scrollPos() const { return scrollPos_; }
  void SetScrollPos(Vec2 pos, bool animated = false);
  double scrollPercent() const;  // along the scroll direction
  void SetScrollPercent(double p, bool animated = false);
  Vec2 contentSize() const { return contentSize_; }
  // Brings an item fully into view.
  void ScrollToView(int itemIndex, bool animated = false, bool setFirst = false);
  // One item step (times `ratio`), animated over scrollDuration when asked.
  void ScrollStep(double ratio = 1, bool animated = false);
  void ScrollDown(double ratio = 1, bool animated = false) { ScrollStep(ratio, animated); }
  void ScrollUp(double ratio = 1, bool animated = false) { ScrollStep(-ratio, animated); }
  double scrollDuration = 0.3;
  bool isScrolling() const { return ScrollTween() != nullptr || dragging_; }
  // Index of the first item in view.
  int GetFirstChildInView() const;

  EventListener onClickItem;
  EventListener onScroll;
  EventListener onScrollEnd;

  // Runs when a click reaches one of the list's items: updates the selection, then onClickItem.
  void HandleItemClick(GObject* item, EventContext& context);
  void HandleDrag(Vec2 deltaUnits, bool ended);
  void Relayout();
  void SetupFromDesc(const ChildDesc& desc) override;
  GObject* HitTest(Vec2 local) override;
  void Dispose() override;

 protected:
  void HandleSizeChanged() override { Relayout(); }

 private:
  Vec2 ItemSize() const;
  Vec2 Step() const;
  int ColumnsPerLine() const;
  void LayoutRegular();
  void LayoutVirtual();
  void ClampScroll();
  void ApplyScroll(bool fireEvent);
  void SetItemSelected(GObject* obj, bool selected);
  bool IsSelected(int itemIndex) const;
  std::string ResolveURL(const std::string& url) const;
  void StopScrollTween();
  // The animated scroll under way, if any.
  GTweener* ScrollTween() const;

  ListLayoutType layout_ = ListLayoutType::Column;
  int lineCount_ = 0, columnCount_ = 0;
  double lineGap_ = 0, columnGap_ = 0;
  ScrollType scroll_ = ScrollType::Vertical;
  OverflowType overflow_ = OverflowType::Visible;
  std::map<std::string, std::vector<std::shared_ptr<GObject>>> pool_;
  bool virtual_ = false, loop_ = false;
  int numItems_ = 0;
  std::set<int> selection_;  // item indexes
  int lastSelected_ = -1;
  Vec2 scrollPos_, contentSize_;
  // Not owned: the tween registry frees its tweens when they end or are killed (all of them
  // when the runtime is torn down, whatever is still alive), so the list only watches it.
  std::weak_ptr<GTweener> scrollTween_;
  bool dragging_ = false;
  std::vector<int> childItemIndex_;  // virtual lists: the item index each child shows
  bool laying_ = false;
};

}  // namespace gui
