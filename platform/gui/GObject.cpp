/*
 * Holds the state shared by UI objects and turns it into geometry. The setters store plain values
 * and the matrices are computed from them on demand, so no cached transform has to be refreshed.
 * Gears and relations write back through the same setters: a gear's fallback values are copied
 * when it is added, and a parent's resize shifts those copies along with the live position and
 * size. Objects that need frame work sit as raw pointers in one process-wide map keyed by id, and
 * both disposal and destruction take them out of it. Listener dispatch and the affine arithmetic
 * used for hit testing are here as well.
 */
#include "gui/GObject.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "gui/GComponent.h"
#include "gui/GGroup.h"
#include "gui/GRoot.h"
#include "gui/GTween.h"
#include "gui/Internal.h"
#include "gui/UIPackage.h"

namespace gui {

namespace {
// Ids only count up and are not handed out again, so an id left over from a destroyed object
// cannot match a newer one.
std::uint64_t gNextId = 1;
// Allocated once and not freed, so objects destroyed during static destruction can still
// unregister.
std::map<std::uint64_t, GObject*>& Ticking() {
  static auto* ticking = new std::map<std::uint64_t, GObject*>();
  return *ticking;
}
}  // namespace

namespace internal {
void RegisterTick(GObject* obj) {
  Ticking()[obj->Id()] = obj;
}
void UnregisterTick(GObject* obj) {
  Ticking().erase(obj->Id());
}
// Walks a copy of the ids and looks each one up again, because a Tick may register, unregister or
// destroy objects, which would upset a direct walk of the map. An object removed earlier in the
// pass is skipped, and one registered during it waits for the next pass.
void TickAll(double dt) {
  std::vector<std::uint64_t> ids;
  ids.reserve(Ticking().size());
  for (auto& [id, obj] : Ticking()) ids.push_back(id);
  for (std::uint64_t id : ids) {
    auto it = Ticking().find(id);
    if (it != Ticking().end()) it->second->Tick(dt);
  }
}
}  // namespace internal

bool EventListener::Remove(int handle) {
  auto it = std::find_if(entries_.begin(), entries_.end(),
                         [&](const Entry& e) { return e.handle == handle; });
  if (it == entries_.end()) return false;
  entries_.erase(it);
  return true;
}

// Iterates over a copy, so callbacks may add or remove listeners. The handle is checked against
// the live list before each call: a listener removed by an earlier callback does not run, and one
// added now first runs on the next Call. The copy also keeps a callback's function alive while it
// removes itself.
void EventListener::Call(EventContext& context) {
  std::vector<Entry> snapshot = entries_;
  for (Entry& e : snapshot) {
    bool still = std::any_of(entries_.begin(), entries_.end(),
                             [&](const Entry& x) { return x.handle == e.handle; });
    if (still) e.fn(context);
  }
}

// Applies o first, then this. The translation of o passes through this matrix too: scale 2 with tx
// 10, times an o with tx 5, gives tx 2*5 + 10 = 20.
Affine Affine::operator*(const Affine& o) const {
  Affine r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  return r;
}

Affine Affine::Inverse() const {
  double det = a * d - b * c;
  // A matrix that flattens the plane, such as one with a zero scale, has no inverse. The all-zero
  // result sends each point to (0, 0) instead of dividing by zero.
  if (std::fabs(det) < 1e-12) return Affine{0, 0, 0, 0, 0, 0};
  Affine r;
  r.a = d / det;
  r.b = -b / det;
  r.c = -c / det;
  r.d = a / det;
  // The inverse translation is the original one passed through the inverted linear part and
  // negated, so r.a to r.d must be set first.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

GObject::GObject() : id_(gNextId++) {}

// The tick map and the tweens refer to this object by raw pointer, and the group may too, so each
// has to let go before the memory does. This also covers objects destroyed without Dispose.
GObject::~GObject() {
  if (ticking_) internal::UnregisterTick(this);
  if (group_) group_->RemoveMember(this);
  GTween::Kill(this);
}

void GObject::RegisterTick() {
  ticking_ = true;
  internal::RegisterTick(this);
}
void GObject::UnregisterTick() {
  ticking_ = false;
  internal::UnregisterTick(this);
}

void GObject::SetXY(double x, double y) {
  if (x == x_ && y == y_) return;
  x_ = x;
  y_ = y;
  HandleXYChanged();
}

// Negative sizes are clamped before the comparison, so SetSize(-5, 0) on an empty object counts as
// no change and HandleSizeChanged does not run.
void GObject::SetSize(double w, double h) {
  w = std::max(0.0, w);
  h = std::max(0.0, h);
  if (w == width_ && h == height_) return;
  width_ = w;
  height_ = h;
  HandleSizeChanged();
}

void GObject::Center() {
  double pw = 0, ph = 0;
  if (parent_) {
    pw = parent_->width();
    ph = parent_->height();
  } else if (GRoot* r = GRoot::inst()) {
    pw = r->width();
    ph = r->height();
  }
  // Rounds down to whole units: an object 50 wide in a parent 101 wide lands at 25, not 25.5.
  // Scale is not taken into account.
  SetXY(std::floor((pw - width_) / 2), std::floor((ph - height_) / 2));
}

void GObject::SetPivot(double px, double py, bool asAnchor) {
  pivotX_ = px;
  pivotY_ = py;
  pivotAsAnchor_ = asAnchor;
}

void GObject::SetScale(double sx, double sy) {
  scaleX_ = sx;
  scaleY_ = sy;
  restStep_ = 0;
}

// SetScale clears restStep_, so it has to run before the rest scale and step are recorded. The
// step is stored plus one because 0 means none.
void GObject::SetScaleOnTheWay(double sx, double sy, double restX, double restY) {
  SetScale(sx, sy);
  restScale_ = {restX, restY};
  restStep_ = GTween::Steps() + 1;
}

// The mark expires by itself: once GTween::Steps() moves on without a new SetScaleOnTheWay, the
// stored step no longer matches. It is also false when the scale has already reached its rest
// value.
bool GObject::ScaleOnTheWay(Vec2& rest) const {
  if (restStep_ != GTween::Steps() + 1 || (restScale_.x == scaleX_ && restScale_.y == scaleY_))
    return false;
  rest = restScale_;
  return true;
}

void GObject::SetRotation(double degrees) {
  rotation_ = degrees;
}
void GObject::SetAlpha(double a) {
  alpha_ = std::clamp(a, 0.0, 1.0);
}
void GObject::SetVisible(bool v) {
  visible_ = v;
}

// Follows the chain of groups but not the parents, so a true result does not mean that the
// ancestors are visible.
bool GObject::InternalVisible() const {
  if (!visible_ || gearHidden_) return false;
  if (group_ && !group_->InternalVisible()) return false;
  return true;
}

// Climbs to the topmost ancestor and returns null when that is not a root, as in a detached tree.
// A root returns itself.
GRoot* GObject::root() const {
  const GObject* p = this;
  while (p->parent_) p = p->parent_;
  if (p->Type() == ObjectType::Root) return static_cast<GRoot*>(const_cast<GObject*>(p));
  return nullptr;
}

void GObject::RemoveFromParent() {
  if (parent_) parent_->RemoveChild(this);
}

void GObject::Dispose() {
  if (disposed_) return;
  // Removal from the parent may drop the last owning reference, so this one keeps the object alive
  // until the function returns. disposed_ is set before the rest so that a nested Dispose returns
  // at once.
  auto keep = weak_from_this().lock();
  disposed_ = true;
  GTween::Kill(this);
  if (ticking_) UnregisterTick();
  RemoveFromParent();
}

Affine GObject::LocalToParent() const {
  double px = pivotX_ * width_, py = pivotY_ * height_;
  double rad = rotation_ * M_PI / 180.0;
  double cs = std::cos(rad), sn = std::sin(rad);
  Affine m;
  m.a = cs * scaleX_;
  m.b = sn * scaleX_;
  m.c = -sn * scaleY_;
  m.d = cs * scaleY_;
  // p_parent = origin + R*S*(p - pivot); origin is the pivot's place in the parent.
  double ox = pivotAsAnchor_ ? x_ : x_ + px;
  double oy = pivotAsAnchor_ ? y_ : y_ + py;
  // Picks the translation that keeps the pivot on (ox, oy) under rotation and scale. With ox 60,
  // px 50 and scale 2, tx is 60 - 2*50 = -40, so a width of 100 spans -40 to 160, centred on 60.
  m.tx = ox - (m.a * px + m.c * py);
  m.ty = oy - (m.b * px + m.d * py);
  return m;
}

Affine GObject::LocalToGlobalMatrix() const {
  Affine m = LocalToParent();
  // Works outwards one ancestor at a time: the content offset is subtracted in the ancestor's own
  // space, before its transform applies. The loop stops below the root, which keeps the result in
  // root units. Without a root, the topmost ancestor's transform is included.
  for (const GComponent* p = parent_; p && p->Type() != ObjectType::Root; p = p->parent_) {
    Affine offset;
    offset.tx = -p->contentOffset().x;
    offset.ty = -p->contentOffset().y;
    m = p->LocalToParent() * offset * m;
  }
  if (parent_ && parent_->Type() == ObjectType::Root) {
    // Root-level children: the root's own transform is not applied (root units).
    return m;
  }
  if (!parent_ && Type() == ObjectType::Root) return Affine{};
  return m;
}

Vec2 GObject::LocalToGlobal(Vec2 p) const {
  return LocalToGlobalMatrix().Apply(p);
}
Vec2 GObject::GlobalToLocal(Vec2 p) const {
  return LocalToGlobalMatrix().Inverse().Apply(p);
}

Rect GObject::GetGlobalRect() const {
  Affine m = LocalToGlobalMatrix();
  // All four corners are needed because rotation can make any of them the extreme: a 100 by 100
  // square turned 45 degrees has a box about 141 wide.
  Vec2 pts[4] = {m.Apply({0, 0}), m.Apply({width_, 0}), m.Apply({width_, height_}),
                 m.Apply({0, height_})};
  double minX = pts[0].x, maxX = pts[0].x, minY = pts[0].y, maxY = pts[0].y;
  for (const Vec2& p : pts) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

bool GObject::UnprojectPerspective(Vec2 p, Vec2& local) const {
  if (rotationY_ == 0) {
    local = p;
    return true;
  }
  // Inverse of the drawing's projection: x' = dx cos(a) s, y' = dy s, s = f / (f + dx sin(a)).
  double rad = rotationY_ * M_PI / 180.0;
  double px = pivotX_ * width_, py = pivotY_ * height_;
  double qx = p.x - px, qy = p.y - py, f = focalLength_;
  // Solving the projection for dx gives qx*f / (f*cos - qx*sin). The denominator reaches zero
  // where the turned plane vanishes: at 60 degrees with f 2000, points about 1155 units or more to
  // the right of the pivot have no counterpart.
  double denom = f * std::cos(rad) - qx * std::sin(rad);
  if (denom <= 1e-9) return false;
  double dx = qx * f / denom;
  double s = f / (f + dx * std::sin(rad));
  if (s <= 0) return false;
  local = {px + dx, py + qy / s};
  return true;
}

const char* ObjectTypeName(ObjectType type) {
  switch (type) {
    case ObjectType::Object:
      return "GObject";
    case ObjectType::Component:
      return "GComponent";
    case ObjectType::Button:
      return "GButton";
    case ObjectType::Label:
      return "GLabel";
    case ObjectType::ProgressBar:
      return "GProgressBar";
    case ObjectType::ComboBox:
      return "GComboBox";
    case ObjectType::TextField:
      return "GTextField";
    case ObjectType::TextInput:
      return "GTextInput";
    case ObjectType::List:
      return "GList";
    case ObjectType::Loader:
      return "GLoader";
    case ObjectType::Graph:
      return "GGraph";
    case ObjectType::Image:
      return "GImage";
    case ObjectType::MovieClip:
      return "GMovieClip";
    case ObjectType::Group:
      return "GGroup";
    case ObjectType::Root:
      return "GRoot";
  }
  return "GObject";
}

// The update callback captures this, so the tween must not outlive the object. SetTarget is what
// lets GTween::Kill(this) in Dispose and the destructor end it.
GTweener* GObject::TweenMove(Vec2 end, double duration) {
  return GTween::To(xy(), end, duration)->SetTarget(this)->OnUpdate([this](GTweener& t) {
    SetXY(t.value2().x, t.value2().y);
  });
}

// Passes the end scale along with each step, so drawing can prepare for the final size while the
// tween runs.
GTweener* GObject::TweenScale(Vec2 end, double duration) {
  return GTween::To({scaleX_, scaleY_}, end, duration)
      ->SetTarget(this)
      ->OnUpdate(
          [this, end](GTweener& t) { SetScaleOnTheWay(t.value2().x, t.value2().y, end.x, end.y); });
}

GTweener* GObject::TweenFade(double end, double duration) {
  return GTween::To(alpha_, end, duration)->SetTarget(this)->OnUpdate([this](GTweener& t) {
    SetAlpha(t.value());
  });
}

GTweener* GObject::TweenRotate(double end, double duration) {
  return GTween::To(rotation_, end, duration)->SetTarget(this)->OnUpdate([this](GTweener& t) {
    SetRotation(t.value());
  });
}

std::string GObject::ResourceURL() const {
  return packageItem_ ? packageItem_->URL() : "";
}

GObject* GObject::HitTest(Vec2 local) {
  // The right and bottom edges are excluded, so two objects laid side by side do not both claim
  // their shared edge.
  if (local.x >= 0 && local.y >= 0 && local.x < width_ && local.y < height_) return this;
  return nullptr;
}

// Goes through the setters, so subclass overrides and change handlers take effect. A description
// without a size leaves the current one in place.
void GObject::SetupFromDesc(const ChildDesc& d) {
  name = d.name;
  if (d.size) SetSize(d.size->x, d.size->y);
  SetXY(d.xy.x, d.xy.y);
  SetPivot(d.pivot.x, d.pivot.y, d.pivotAsAnchor);
  SetScale(d.scale.x, d.scale.y);
  SetRotation(d.rotation);
  SetAlpha(d.alpha);
  SetVisible(d.visible);
  SetTouchable(d.touchable);
  SetRelations(d.relationX, d.relationY);
}

// For a parent 100 wider, Right moves the object by 100, CenterX by 50, and Width grows it by 100.
// With the pivot as anchor, Width also moves x by the pivot's share, 50 for pivot 0.5, so the left
// edge stays put.
void GObject::FollowParentResize(double dw, double dh) {
  if (relationX_ == RelationX::None) dw = 0;
  if (relationY_ == RelationY::None) dh = 0;
  if (dw == 0 && dh == 0) return;
  // What each axis does to a position and a size of this object.
  auto move = [&](Vec2 p) {
    Vec2 out = p;
    if (relationX_ == RelationX::Right) out.x += dw;
    if (relationX_ == RelationX::CenterX) out.x += dw / 2;
    if (relationX_ == RelationX::Width && pivotAsAnchor_) out.x += dw * pivotX_;
    if (relationY_ == RelationY::Bottom) out.y += dh;
    if (relationY_ == RelationY::CenterY) out.y += dh / 2;
    if (relationY_ == RelationY::Height && pivotAsAnchor_) out.y += dh * pivotY_;
    return out;
  };
  auto grow = [&](Vec2 s) {
    return Vec2{relationX_ == RelationX::Width ? std::max(0.0, s.x + dw) : s.x,
                relationY_ == RelationY::Height ? std::max(0.0, s.y + dh) : s.y};
  };
  // Gears keep the authored values of other pages; they follow too, or the next page change
  // would undo the resize.
  for (Gear& g : gears_) {
    g.xy = move(g.xy);
    g.size = grow(g.size);
    for (auto& [page, v] : g.desc.xy) v = move(v);
    for (auto& [page, v] : g.desc.size) v = grow(v);
  }
  // Both results are computed before either setter runs, so a size handler that moves the object
  // cannot alter the position worked out here.
  Vec2 s = grow(size());
  Vec2 p = move(xy());
  // Moving the origin yields the bare displacement, which is added to the running total.
  const Vec2 moved = move(Vec2{0, 0});
  relationMove_ = {relationMove_.x + moved.x, relationMove_.y + moved.y};
  relationGrow_ = {relationGrow_.x + (relationX_ == RelationX::Width ? dw : 0),
                   relationGrow_.y + (relationY_ == RelationY::Height ? dh : 0)};
  SetSize(s.x, s.y);
  SetXY(p.x, p.y);
}

// Copies the current values as the fallback for unlisted pages, so it has to run after the object
// is set up and before a gear has changed it. The controller is kept as a raw pointer and is read
// on later page changes.
void GObject::AddGear(Controller* controller, const GearDesc& desc) {
  Gear g;
  g.controller = controller;
  g.desc = desc;
  g.xy = xy();
  g.size = size();
  g.alpha = alpha_;
  g.rotation = rotation_;
  g.touchable = touchable_;
  g.text = text();
  g.icon = icon();
  g.color = color();
  gears_.push_back(std::move(g));
}

// Gears of the given controller set their properties, using the authored value on pages they do
// not list. Display gears of other controllers are read too, since visibility depends on all of
// them together: with lists {0, 1} and {2}, the object shows only while the first controller is on
// 0 or 1 and the second on 2.
void GObject::ApplyGears(Controller* controller) {
  bool anyDisplay = false, hidden = false;
  for (Gear& g : gears_) {
    int page = g.controller->selectedIndex();
    if (g.desc.display) {
      anyDisplay = true;
      if (std::find(g.desc.display->begin(), g.desc.display->end(), page) == g.desc.display->end())
        hidden = true;
    }
    if (g.controller != controller) continue;
    if (!g.desc.xy.empty()) {
      auto it = g.desc.xy.find(page);
      Vec2 v = it != g.desc.xy.end() ? it->second : g.xy;
      SetXY(v.x, v.y);
    }
    if (!g.desc.size.empty()) {
      auto it = g.desc.size.find(page);
      Vec2 v = it != g.desc.size.end() ? it->second : g.size;
      SetSize(v.x, v.y);
    }
    if (!g.desc.look.empty()) {
      auto it = g.desc.look.find(page);
      // Each look field falls back on its own, so a page that lists only alpha still gets the
      // authored rotation and touchability.
      LookDesc look = it != g.desc.look.end() ? it->second : LookDesc{};
      SetAlpha(look.alpha.value_or(g.alpha));
      SetRotation(look.rotation.value_or(g.rotation));
      SetTouchable(look.touchable.value_or(g.touchable));
    }
    if (!g.desc.text.empty()) {
      auto it = g.desc.text.find(page);
      SetText(it != g.desc.text.end() ? it->second : g.text);
    }
    if (!g.desc.icon.empty()) {
      auto it = g.desc.icon.find(page);
      SetIcon(it != g.desc.icon.end() ? it->second : g.icon);
    }
    if (!g.desc.color.empty()) {
      auto it = g.desc.color.find(page);
      SetColor(it != g.desc.color.end() ? it->second : g.color);
    }
  }
  // Kept apart from visible_, so a page change does not overwrite what SetVisible chose.
  if (anyDisplay) gearHidden_ = hidden;
}

}  // namespace gui
