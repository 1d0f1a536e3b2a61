/*
 * Lays out, pools, scrolls and selects the items of a list. A regular list keeps one child per
 * item, while a virtual one holds children just for the lines in view and recycles the others
 * through pool_. Relayout sizes the content, clamps scrollPos_ and, for a virtual list, rebuilds
 * the children. Scrolling goes through SetScrollPos or HandleDrag to ApplyScroll, which lays a
 * virtual list out again. Selection is stored as item indexes, so it outlives the buttons that
 * show it. Index conversions in a virtual list rely on childItemIndex_, filled by the last layout.
 */
#include "gui/GList.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "gui/GButton.h"
#include "gui/GTween.h"
#include "gui/UIPackage.h"

namespace gui {

namespace {
// Rounds towards minus infinity, where plain division rounds towards zero: -1 / 3 gives 0, but
// this gives -1. Looping lists need that for positions before the first item. The divisor must be
// positive.
long long FloorDiv(long long a, long long b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}
// The second addition and remainder bring negative positions into 0..n-1: for k = -1 and n = 10,
// -1 becomes 9. An n of zero or less yields 0 instead of dividing by zero.
int Wrap(long long k, int n) {
  return n > 0 ? static_cast<int>(((k % n) + n) % n) : 0;
}
}  // namespace

GList::GList() = default;

GList::~GList() {
  // The tween's callbacks capture a raw pointer to this list, so it must not outlive the list.
  StopScrollTween();
}

void GList::Dispose() {
  StopScrollTween();
  // Pooled items have left the child list, so they are disposed here, apart from the children.
  for (auto& [url, objs] : pool_)
    for (auto& o : objs) o->Dispose();
  pool_.clear();
  GComponent::Dispose();
}

void GList::SetOverflow(OverflowType o) {
  overflow_ = o;
  clip_ = o != OverflowType::Visible;
}

// An empty address stands for defaultItem. The result is the pool key, so it can still be empty
// when no default is set.
std::string GList::ResolveURL(const std::string& url) const {
  return UIPackage::NormalizeURL(url.empty() ? defaultItem : url);
}

// Hands out the most recently returned object for the address, or creates one when none is
// waiting. The caller receives ownership and may get null. A reused object keeps whatever state
// its last use left, so the renderer has to set everything it shows.
std::shared_ptr<GObject> GList::GetFromPool(const std::string& url) {
  std::string key = ResolveURL(url);
  auto& objs = pool_[key];
  if (!objs.empty()) {
    auto obj = objs.back();
    objs.pop_back();
    return obj;
  }
  if (key.empty()) {
    engine::Log::Error("UI: list \"" + name + "\" has no default item");
    return nullptr;
  }
  auto obj = UIPackage::CreateObjectFromURL(key);
  if (!obj) engine::Log::Error("UI: list \"" + name + "\": item \"" + key + "\" cannot be created");
  return obj;
}

// Files the object under its own ResourceURL, so GetFromPool finds it again only if that equals
// the normalised address asked for. Null and disposed objects are dropped.
void GList::ReturnToPool(std::shared_ptr<GObject> obj) {
  if (!obj || obj->IsDisposed()) return;
  std::string key = obj->ResourceURL();
  obj->RemoveFromParent();
  pool_[key].push_back(std::move(obj));
}

int GList::poolCount() const {
  int n = 0;
  for (auto& [url, objs] : pool_) n += static_cast<int>(objs.size());
  return n;
}

GObject* GList::AddItemFromPool(const std::string& url) {
  auto obj = GetFromPool(url);
  if (!obj) return nullptr;
  GObject* raw = AddChild(obj);
  Relayout();
  return raw;
}

void GList::RemoveChildToPool(GObject* child) {
  RemoveChildToPoolAt(GetChildIndex(child));
}

void GList::RemoveChildToPoolAt(int index) {
  auto obj = RemoveChildAt(index);
  if (!obj) return;
  // The button state is cleared before pooling, or the next item to reuse this object would appear
  // selected.
  SetItemSelected(obj.get(), false);
  if (!virtual_) {
    // Selection follows the items that remain.
    std::set<int> moved;
    for (int s : selection_)
      if (s != index) moved.insert(s > index ? s - 1 : s);
    // Indexes above the removed one move down: removing 1 from a selection of {1, 3} leaves {2}.
    // Virtual lists skip this because their selection refers to items, not children.
    selection_ = moved;
  }
  ReturnToPool(obj);
  Relayout();
}

void GList::RemoveChildrenToPool() {
  // This copy holds shared ownership, keeping the objects alive between leaving the child list and
  // entering the pool.
  auto kids = children_;
  RemoveChildren();
  for (auto& k : kids) {
    SetItemSelected(k.get(), false);
    ReturnToPool(k);
  }
  childItemIndex_.clear();
  // A virtual list keeps its selection here, and the Relayout below fills its view again.
  if (!virtual_) selection_.clear();
  Relayout();
}

void GList::SetVirtual() {
  virtual_ = true;
  Relayout();
}

void GList::SetVirtualAndLoop() {
  virtual_ = true;
  loop_ = true;
  Relayout();
}

int GList::numItems() const {
  return virtual_ ? numItems_ : numChildren();
}

void GList::SetNumItems(int n) {
  // Negative counts are treated as zero.
  n = std::max(0, n);
  if (virtual_) {
    numItems_ = n;
    // Selected indexes past the new end are dropped, so the selection never names an item that no
    // longer exists.
    for (auto it = selection_.begin(); it != selection_.end();)
      it = *it >= n ? selection_.erase(it) : std::next(it);
    RefreshVirtualList();
    return;
  }
  while (numChildren() > n) RemoveChildToPoolAt(numChildren() - 1);
  while (numChildren() < n) {
    auto obj = GetFromPool();
    // When no item can be created the loop must stop, as the child count would never reach n. The
    // list then stays shorter than asked.
    if (!obj) break;
    AddChild(obj);
  }
  // Old and new children alike are rendered, so calling this with an unchanged count refreshes a
  // regular list.
  if (itemRenderer)
    for (int i = 0; i < numChildren(); ++i) itemRenderer(i, GetChildAt(i));
  Relayout();
}

// Sends all children to the pool first, so that LayoutVirtual finds none to keep and calls
// itemRenderer for each one. Call it when item data changes, since an ordinary Relayout leaves
// kept children unrendered.
void GList::RefreshVirtualList() {
  // Every item in view is rendered again.
  auto kids = children_;
  RemoveChildren();
  for (auto& k : kids) {
    SetItemSelected(k.get(), false);
    ReturnToPool(k);
  }
  childItemIndex_.clear();
  Relayout();
}

// Virtual lists take one size for all items: that of the first child, or of an item borrowed from
// the pool when there are no children. Borrowing changes pool_, hence the const_cast. If no item
// can be made, 100 by 100 stands in.
Vec2 GList::ItemSize() const {
  if (!virtual_) return {};
  if (!children_.empty()) return children_[0]->size();
  auto* self = const_cast<GList*>(this);
  auto obj = self->GetFromPool();
  if (!obj) return {100, 100};
  Vec2 s = obj->size();
  self->ReturnToPool(obj);
  return s;
}

// Distance from the start of one item to the start of the next, gap included.
Vec2 GList::Step() const {
  Vec2 s = ItemSize();
  return {s.x + columnGap_, s.y + lineGap_};
}

// Number of items across a line, at least 1 when computed from the size, since callers divide by
// it. For flows along the height, a line is a column.
int GList::ColumnsPerLine() const {
  Vec2 step = Step();
  switch (layout_) {
    case ListLayoutType::Column:
    case ListLayoutType::Row:
      return 1;
    case ListLayoutType::FlowHorizontal:
      if (columnCount_ > 0) return columnCount_;
      // The gap is added to the width because the last item in a line needs none after it: width
      // 320, gap 10 and item width 100 give 330 / 110 = 3.
      return std::max(1,
                      static_cast<int>(std::floor((width_ + columnGap_) / std::max(1.0, step.x))));
    case ListLayoutType::FlowVertical:
      if (lineCount_ > 0) return lineCount_;
      return std::max(1,
                      static_cast<int>(std::floor((height_ + lineGap_) / std::max(1.0, step.y))));
  }
  return 1;
}

void GList::Relayout() {
  // Placing children or running itemRenderer can lead back here. Such nested calls are ignored, so
  // the child list is not rebuilt while it is being walked.
  if (laying_) return;
  laying_ = true;
  if (virtual_)
    LayoutVirtual();
  else
    LayoutRegular();
  laying_ = false;
}

void GList::LayoutRegular() {
  double cx = 0, cy = 0, lineSize = 0, maxW = 0, maxH = 0;
  int inLine = 0;
  // Zero means no fixed count, and lines then break where the next item would not fit.
  int perLine = 0;
  if (layout_ == ListLayoutType::FlowHorizontal && columnCount_ > 0) perLine = columnCount_;
  if (layout_ == ListLayoutType::FlowVertical && lineCount_ > 0) perLine = lineCount_;
  for (auto& c : children_) {
    // Hidden children take up no room and keep their old position.
    if (!c->InternalVisible()) continue;
    double w = c->width(), h = c->height();
    switch (layout_) {
      case ListLayoutType::Column:
        c->SetXY(0, cy);
        cy += h + lineGap_;
        maxW = std::max(maxW, w);
        // The running position already includes a gap after the last item, which is not content:
        // two items of height 40 with gap 10 put cy at 100 and maxH at 90.
        maxH = cy - lineGap_;
        break;
      case ListLayoutType::Row:
        c->SetXY(cx, 0);
        cx += w + columnGap_;
        maxW = cx - columnGap_;
        maxH = std::max(maxH, h);
        break;
      case ListLayoutType::FlowHorizontal:
        // The inLine test lets an item wider than the list stand alone on a line instead of
        // breaking before it forever empty. The half unit absorbs rounding. With width 300, gap 10
        // and items of 100, the third would end at 320, so it wraps.
        if (inLine > 0 &&
            ((perLine > 0 && inLine >= perLine) || (perLine == 0 && cx + w > width_ + 0.5))) {
          cx = 0;
          cy += lineSize + lineGap_;
          lineSize = 0;
          inLine = 0;
        }
        c->SetXY(cx, cy);
        cx += w + columnGap_;
        lineSize = std::max(lineSize, h);
        ++inLine;
        maxW = std::max(maxW, cx - columnGap_);
        maxH = std::max(maxH, cy + lineSize);
        break;
      case ListLayoutType::FlowVertical:
        if (inLine > 0 &&
            ((perLine > 0 && inLine >= perLine) || (perLine == 0 && cy + h > height_ + 0.5))) {
          cy = 0;
          cx += lineSize + columnGap_;
          lineSize = 0;
          inLine = 0;
        }
        c->SetXY(cx, cy);
        cy += h + lineGap_;
        lineSize = std::max(lineSize, w);
        ++inLine;
        maxH = std::max(maxH, cy - lineGap_);
        maxW = std::max(maxW, cx + lineSize);
        break;
    }
  }
  contentSize_ = {maxW, maxH};
  ClampScroll();
  contentOffset_ = scrollPos_;
}

void GList::LayoutVirtual() {
  int n = numItems_;
  Vec2 step = Step();
  int per = ColumnsPerLine();
  bool vertical = layout_ == ListLayoutType::Column || layout_ == ListLayoutType::FlowHorizontal;
  // Rounds up so that a partly filled last line counts: 10 items at 3 per line make 4 lines.
  long long lines = n > 0 ? (n + per - 1) / per : 0;
  Vec2 item = ItemSize();
  if (vertical)
    contentSize_ = {per * step.x - columnGap_, lines > 0 ? lines * step.y - lineGap_ : 0};
  else
    contentSize_ = {lines > 0 ? lines * step.x - columnGap_ : 0, per * step.y - lineGap_};
  if (layout_ == ListLayoutType::Column) contentSize_.x = item.x;
  if (layout_ == ListLayoutType::Row) contentSize_.y = item.y;
  // Clamping needs the new content size and must come before the view is computed, or a shrunken
  // list could look for items past its end.
  ClampScroll();
  contentOffset_ = scrollPos_;

  // Which virtual positions are in view. A looping list repeats its items without end, so a
  // position k shows item k mod n.
  std::vector<long long> wanted;
  if (n > 0) {
    double lineStep = vertical ? step.y : step.x;
    double pos = vertical ? scrollPos_.y : scrollPos_.x;
    double view = vertical ? height_ : width_;
    long long first = static_cast<long long>(std::floor(pos / std::max(1e-6, lineStep)));
    long long last = static_cast<long long>(std::ceil((pos + view) / std::max(1e-6, lineStep)));
    if (!loop_) {
      first = std::max(0LL, first);
      last = std::min(last, lines);
    }
    for (long long line = first; line < last; ++line)
      for (int j = 0; j < per; ++j) {
        long long k = line * per + j;
        if (!loop_ && k >= n) break;
        // A looping list repeats whole lines, so 10 items at 3 per line cycle through 12 slots,
        // and slots 10 and 11 stay blank.
        if (loop_ && Wrap(k, static_cast<int>(lines * per)) >= n) continue;  // empty slots
        wanted.push_back(k);
      }
  }
  // Keep children whose position is still wanted; return the others to the pool.
  std::vector<std::pair<long long, std::shared_ptr<GObject>>> keep;
  std::vector<std::shared_ptr<GObject>> spare;
  for (size_t i = 0; i < children_.size(); ++i) {
    long long k = i < childItemIndex_.size() ? childItemIndex_[i] : -1;
    if (std::find(wanted.begin(), wanted.end(), k) != wanted.end())
      keep.push_back({k, children_[i]});
    else
      spare.push_back(children_[i]);
  }
  // Children are taken off and added again in wanted order, which keeps them parallel to
  // childItemIndex_. The shared pointers in keep and spare hold them meanwhile.
  RemoveChildren();
  // Pooling the spares before the next loop lets an item that scrolled out at one end be reused at
  // the other in the same pass.
  for (auto& s : spare) {
    SetItemSelected(s.get(), false);
    ReturnToPool(s);
  }
  childItemIndex_.clear();
  for (long long k : wanted) {
    std::shared_ptr<GObject> obj;
    bool fresh = false;
    for (auto& [kk, o] : keep)
      if (kk == k) obj = o;
    if (!obj) {
      obj = GetFromPool();
      fresh = true;
      if (!obj) break;
    }
    // For k = -3 and 3 per line this gives line -1 and slot 0, one line before the start.
    long long line = FloorDiv(k, per);
    int j = static_cast<int>(k - line * per);
    if (vertical)
      obj->SetXY(j * step.x, line * step.y);
    else
      obj->SetXY(line * step.x, j * step.y);
    AddChild(obj);
    // Stores the unwrapped position, which may be negative or beyond the item count in a looping
    // list. Two copies of one item thus stay distinct.
    childItemIndex_.push_back(static_cast<int>(k));
    int index = loop_ ? Wrap(k, static_cast<int>(lines * per)) : static_cast<int>(k);
    // Kept children still show the right item, so just the newly taken ones are rendered.
    // Selection is set on both.
    if (fresh && itemRenderer) itemRenderer(index, obj.get());
    SetItemSelected(obj.get(), IsSelected(index));
  }
}

void GList::ResizeToFit(int n) {
  if (virtual_) {
    Vec2 step = Step();
    int count = n < 0 ? numItems_ : std::min(n, numItems_);
    int per = ColumnsPerLine();
    int lines = count > 0 ? (count + per - 1) / per : 0;
    bool vertical = layout_ == ListLayoutType::Column || layout_ == ListLayoutType::FlowHorizontal;
    if (vertical)
      SetHeight(lines > 0 ? lines * step.y - lineGap_ : 0);
    else
      SetWidth(lines > 0 ? lines * step.x - columnGap_ : 0);
    return;
  }
  Relayout();
  // The width only grows to fit the content, while the height is set to it exactly.
  SetSize(std::max(width_, contentSize_.x), contentSize_.y);
}

int GList::ChildIndexToItemIndex(int childIndex) const {
  if (childIndex < 0 || childIndex >= numChildren()) return -1;
  if (!virtual_) return childIndex;
  if (childIndex >= static_cast<int>(childItemIndex_.size())) return -1;
  long long k = childItemIndex_[childIndex];
  if (!loop_) return static_cast<int>(k);
  int per = ColumnsPerLine();
  // The cycle is the item count rounded up to full lines, as in LayoutVirtual: with 10 items at 3
  // per line, position -3 wraps within 12 to item 9.
  return Wrap(k, (numItems_ + per - 1) / per * per);
}

// Returns -1 for an item of a virtual list that is out of view, so callers must check before using
// the child.
int GList::ItemIndexToChildIndex(int itemIndex) const {
  if (!virtual_) return itemIndex >= 0 && itemIndex < numChildren() ? itemIndex : -1;
  for (int i = 0; i < numChildren(); ++i)
    if (ChildIndexToItemIndex(i) == itemIndex) return i;
  return -1;
}

bool GList::IsSelected(int itemIndex) const {
  return selection_.count(itemIndex) > 0;
}

// Items that are not buttons have no selected state and are left alone.
void GList::SetItemSelected(GObject* obj, bool selected) {
  if (auto* b = dynamic_cast<GButton*>(obj)) b->SetSelected(selected);
}

int GList::selectedIndex() const {
  if (selectionMode == ListSelectionMode::Single)
    return selection_.empty() ? -1 : *selection_.begin();
  // The set is ordered, so with several items selected this is the lowest index.
  return selection_.empty() ? -1 : *selection_.begin();
}

void GList::SetSelectedIndex(int index) {
  if (index < 0) {
    ClearSelection();
    return;
  }
  // In single mode the old selection goes even if the new index turns out to be out of range. In
  // multiple mode the index is added to what is selected.
  if (selectionMode == ListSelectionMode::Single) ClearSelection();
  AddSelection(index);
}

std::vector<int> GList::GetSelection() const {
  return {selection_.begin(), selection_.end()};
}

void GList::AddSelection(int index, bool scrollItToView) {
  if (selectionMode == ListSelectionMode::None || index < 0 || index >= numItems()) return;
  if (selectionMode == ListSelectionMode::Single) ClearSelection();
  selection_.insert(index);
  lastSelected_ = index;
  // An item out of view has no child to mark; LayoutVirtual sets its button when it scrolls in.
  int ci = ItemIndexToChildIndex(index);
  if (ci >= 0) SetItemSelected(GetChildAt(ci), true);
  if (scrollItToView) ScrollToView(index);
}

void GList::RemoveSelection(int index) {
  selection_.erase(index);
  int ci = ItemIndexToChildIndex(index);
  if (ci >= 0) SetItemSelected(GetChildAt(ci), false);
}

void GList::ClearSelection() {
  selection_.clear();
  for (auto& c : children_) SetItemSelected(c.get(), false);
}

void GList::SelectAll() {
  if (selectionMode != ListSelectionMode::Multiple) return;
  for (int i = 0; i < numItems(); ++i) AddSelection(i);
}

void GList::HandleItemClick(GObject* item, EventContext& context) {
  int index = ChildIndexToItemIndex(GetChildIndex(item));
  if (index < 0) return;
  switch (selectionMode) {
    case ListSelectionMode::None:
      break;
    case ListSelectionMode::Single:
      ClearSelection();
      AddSelection(index);
      break;
    case ListSelectionMode::Multiple:
      if (IsSelected(index))
        RemoveSelection(index);
      else
        AddSelection(index);
      break;
  }
  // Raised after the selection has changed, so handlers read the new state. The list becomes the
  // sender and the clicked item travels as data.
  EventContext ctx;
  ctx.sender = this;
  ctx.initiator = context.initiator;
  ctx.data = item;
  ctx.position = context.position;
  onClickItem.Call(ctx);
}

void GList::ClampScroll() {
  // A looping list has no ends, so its position may run without limit.
  if (loop_) return;
  // Content smaller than the view gives a limit of 0 and pins the list to its start.
  double maxX = std::max(0.0, contentSize_.x - width_);
  double maxY = std::max(0.0, contentSize_.y - height_);
  scrollPos_.x = std::clamp(scrollPos_.x, 0.0, maxX);
  scrollPos_.y = std::clamp(scrollPos_.y, 0.0, maxY);
}

void GList::ApplyScroll(bool fireEvent) {
  ClampScroll();
  contentOffset_ = scrollPos_;
  // Regular lists only need the new offset, but a virtual list must swap its children for those
  // now in view.
  if (virtual_) Relayout();
  if (fireEvent) {
    EventContext ctx;
    ctx.sender = this;
    onScroll.Call(ctx);
  }
}

// The returned pointer does not keep the tween alive, so use it at once and don't store it.
GTweener* GList::ScrollTween() const {
  auto t = scrollTween_.lock();
  return t && !t->killed() && !t->completed() ? t.get() : nullptr;
}

void GList::StopScrollTween() {
  if (GTweener* t = ScrollTween()) t->Kill(false);
  scrollTween_.reset();
}

void GList::SetScrollPos(Vec2 pos, bool animated) {
  StopScrollTween();
  // Limiting the target up front makes the animation end at a reachable position instead of easing
  // towards one that ApplyScroll would cut short.
  if (!loop_) {
    pos.x = std::clamp(pos.x, 0.0, std::max(0.0, contentSize_.x - width_));
    pos.y = std::clamp(pos.y, 0.0, std::max(0.0, contentSize_.y - height_));
  }
  auto fireEnd = [this] {
    EventContext ctx;
    ctx.sender = this;
    onScrollEnd.Call(ctx);
  };
  if (!animated || scrollDuration <= 0) {
    scrollPos_ = pos;
    ApplyScroll(true);
    fireEnd();
    return;
  }
  scrollTween_ = GTween::To(scrollPos_, pos, scrollDuration)
                     ->SetEase(EaseType::QuadOut)
                     ->SetTarget(this)
                     ->OnUpdate([this](GTweener& t) {
                       scrollPos_ = t.value2();
                       ApplyScroll(true);
                     })
                     ->OnComplete([this, fireEnd] {
                       // Cleared before the event, so a handler sees scrolling as finished, and a
                       // new animated scroll it starts is not forgotten afterwards.
                       scrollTween_.reset();
                       fireEnd();
                     })
                     ->weak_from_this();
}

double GList::scrollPercent() const {
  bool vertical = scroll_ == ScrollType::Vertical;
  double range = vertical ? contentSize_.y - height_ : contentSize_.x - width_;
  double pos = vertical ? scrollPos_.y : scrollPos_.x;
  // Content 500 in a view of 200 has a range of 300, so position 75 is 0.25. Content that fits
  // reports 0.
  return range > 0 ? std::clamp(pos / range, 0.0, 1.0) : 0;
}

void GList::SetScrollPercent(double p, bool animated) {
  p = std::clamp(p, 0.0, 1.0);
  Vec2 pos = scrollPos_;
  if (scroll_ == ScrollType::Vertical)
    pos.y = p * std::max(0.0, contentSize_.y - height_);
  else
    pos.x = p * std::max(0.0, contentSize_.x - width_);
  SetScrollPos(pos, animated);
}

void GList::ScrollToView(int itemIndex, bool animated, bool setFirst) {
  if (itemIndex < 0 || itemIndex >= numItems()) return;
  Rect r;
  if (virtual_) {
    Vec2 step = Step(), item = ItemSize();
    int per = ColumnsPerLine();
    int line = itemIndex / per, j = itemIndex % per;
    bool vertical = layout_ == ListLayoutType::Column || layout_ == ListLayoutType::FlowHorizontal;
    r = vertical ? Rect{j * step.x, line * step.y, item.x, item.y}
                 : Rect{line * step.x, j * step.y, item.x, item.y};
    if (loop_) {
      // The nearest repetition of the item.
      double period = (vertical ? step.y : step.x) * ((numItems_ + per - 1) / per);
      double pos = vertical ? scrollPos_.y : scrollPos_.x;
      double start = vertical ? r.y : r.x;
      // With a period of 200, an item starting at 100 and the view at 450, 350 / 200 rounds to 2
      // and the copy at 500 is chosen.
      double k = std::round((pos - start) / period);
      if (vertical)
        r.y += k * period;
      else
        r.x += k * period;
    }
  } else {
    GObject* c = GetChildAt(itemIndex);
    r = {c->x(), c->y(), c->width(), c->height()};
  }
  Vec2 pos = scrollPos_;
  // Moves as little as needed: an item spanning 250 to 300 in a view of 200 at position 0 scrolls
  // to 100. setFirst puts the item at the start of the view instead.
  if (scroll_ == ScrollType::Vertical) {
    if (setFirst || r.y < pos.y)
      pos.y = r.y;
    else if (r.y + r.height > pos.y + height_)
      pos.y = r.y + r.height - height_;
  } else {
    if (setFirst || r.x < pos.x)
      pos.x = r.x;
    else if (r.x + r.width > pos.x + width_)
      pos.x = r.x + r.width - width_;
  }
  SetScrollPos(pos, animated);
}

void GList::ScrollStep(double ratio, bool animated) {
  Vec2 step = virtual_ ? Step() : Vec2{0, 0};
  if (!virtual_ && !children_.empty())
    step = {children_[0]->width() + columnGap_, children_[0]->height() + lineGap_};
  const GTweener* running = ScrollTween();
  // Counting from the running animation's end makes quick repeated steps add up: two steps of 50
  // from 0 aim for 100, wherever the first has got to. It is read before SetScrollPos stops that
  // tween.
  Vec2 target = running ? running->endValue() : scrollPos_;
  if (scroll_ == ScrollType::Vertical)
    target.y += step.y * ratio;
  else
    target.x += step.x * ratio;
  SetScrollPos(target, animated);
}

int GList::GetFirstChildInView() const {
  bool vertical = scroll_ == ScrollType::Vertical;
  double pos = vertical ? scrollPos_.y : scrollPos_.x;
  if (virtual_) {
    Vec2 step = Step();
    double lineStep = vertical ? step.y : step.x;
    // The small addition keeps a position a rounding error short of a line boundary from counting
    // as the previous line.
    long long line = static_cast<long long>(std::floor(pos / std::max(1e-6, lineStep) + 1e-6));
    long long k = line * ColumnsPerLine();
    return loop_ ? Wrap(k, numItems_) : static_cast<int>(std::min<long long>(k, numItems_ - 1));
  }
  for (int i = 0; i < numChildren(); ++i) {
    GObject* c = children_[i].get();
    double end = vertical ? c->y() + c->height() : c->x() + c->width();
    // The first child ending past the scroll position counts, even if it is partly cut off.
    if (end > pos + 1e-6) return i;
  }
  return -1;
}

void GList::HandleDrag(Vec2 delta, bool ended) {
  if (overflow_ != OverflowType::Scroll) return;
  if (ended) {
    // The end event fires only if a drag really moved the list, and the delta that comes with the
    // end is ignored.
    if (dragging_) {
      dragging_ = false;
      EventContext ctx;
      ctx.sender = this;
      onScrollEnd.Call(ctx);
    }
    return;
  }
  // The pointer takes over from a running animation, which would otherwise keep writing
  // scrollPos_. Content follows the pointer, so dragging down by 20 lowers the position by 20.
  StopScrollTween();
  dragging_ = true;
  if (scroll_ == ScrollType::Vertical)
    scrollPos_.y -= delta.y;
  else
    scrollPos_.x -= delta.x;
  ApplyScroll(true);
}

GObject* GList::HitTest(Vec2 local) {
  GObject* hit = GComponent::HitTest(local);
  // A scrolling list takes the pointer on its empty area too, so it can be dragged.
  if (!hit && overflow_ == OverflowType::Scroll && local.x >= 0 && local.y >= 0 &&
      local.x < width_ && local.y < height_)
    return this;
  return hit;
}

void GList::SetupFromDesc(const ChildDesc& d) {
  GObject::SetupFromDesc(d);
  if (!d.size) SetSize(200, 300);
  // Layout values go straight into the fields, leaving one Relayout at the end to apply them.
  // defaultItem must be set before the loop below, because items without an address fall back to
  // it.
  layout_ = d.layout;
  lineCount_ = d.lineCount;
  columnCount_ = d.columnCount;
  lineGap_ = d.lineGap;
  columnGap_ = d.columnGap;
  defaultItem = d.defaultItem;
  selectionMode = d.selectionMode;
  SetOverflow(d.overflow);
  scroll_ = d.scroll;
  opaque_ = false;
  // The description can switch these modes on but not off.
  if (d.isVirtual) virtual_ = true;
  if (d.loop) loop_ = true;
  for (const ListItemDesc& item : d.items) {
    auto obj = GetFromPool(item.url);
    if (!obj) continue;
    if (!item.name.empty()) obj->name = item.name;
    if (!item.title.empty()) obj->SetText(item.title);
    if (!item.icon.empty()) obj->SetIcon(item.icon);
    AddChild(obj);
  }
  Relayout();
}

}  // namespace gui
