/*
 * Turns window input into events on the UI tree and drives its clock. A pointer sample is mapped
 * to root units and hit tested, then compared with the previous sample to derive hover changes,
 * presses, drags, releases and clicks. Events travel along a chain of strong references from the
 * deepest object upwards, so handlers may remove objects while it is walked. Between samples the
 * press, hover and focus targets are held weakly, so a destroyed object simply drops out. Keyboard
 * input goes to the focused object if it is a text input.
 */
#include "gui/GRoot.h"

#include <algorithm>
#include <cmath>

#include "gui/GList.h"
#include "gui/GTextField.h"
#include "gui/GTween.h"
#include "gui/Internal.h"
#include "gui/Transition.h"
#include "gui/UIPackage.h"
#include "gui/WorldView.h"

namespace gui {

namespace {
// Set by the newest root's constructor and cleared only by that same root's destructor. An older
// root that is still alive does not become current again.
GRoot* gCurrent = nullptr;

// Lists the target and its ancestors, deepest first, as owning pointers that keep them alive
// during dispatch. A null target gives an empty chain, and objects not owned by a shared_ptr are
// left out.
std::vector<std::shared_ptr<GObject>> Chain(GObject* target) {
  std::vector<std::shared_ptr<GObject>> chain;
  for (GObject* o = target; o; o = o->parent()) {
    auto p = o->weak_from_this().lock();
    if (p) chain.push_back(p);
  }
  return chain;
}
}  // namespace

GRoot::GRoot() {
  name = "GRoot";
  SetSize(1920, 1080);
  opaque_ = false;
  gCurrent = this;
}

GRoot::~GRoot() {
  if (gCurrent == this) gCurrent = nullptr;
}

GRoot* GRoot::inst() {
  return gCurrent;
}

std::shared_ptr<GRoot> GRoot::Create() {
  return std::make_shared<GRoot>();
}

// The height stays at 1080 units and the width follows the aspect: a 1920 by 1200 window gives
// 1728 units at scale 1.11, which is 1920 pixels again. A window with no area, such as a minimised
// one, keeps the previous layout and avoids a division by zero.
void GRoot::FitWindow(int windowWidth, int windowHeight) {
  if (windowWidth <= 0 || windowHeight <= 0) return;
  double scale = windowHeight / 1080.0;
  SetSize(1080.0 / windowHeight * windowWidth, 1080);
  SetScale(scale, scale);
  SetXY(0, 0);
}

// A held clock lasts for one call. Tweens, transitions and ticks still run then, in the same
// order, but with zero time; a negative dt is treated alike.
void GRoot::Advance(double dt) {
  if (dt < 0 || clockHeld_) dt = 0;
  clockHeld_ = false;
  GTween::Update(dt);
  Transition::AdvanceAll(dt);
  internal::TickAll(dt);
}

namespace {
// The cameras' views of the root when they change its picture; empty for the flat picture.
std::vector<EyeView> WorldViews(const GRoot& root) {
  if (!root.world) return {};
  int w = static_cast<int>(std::lround(root.width() * root.scaleX()));
  int h = static_cast<int>(std::lround(root.height() * root.scaleY()));
  std::vector<EyeView> views = ComputeEyeViews(*root.world, root, w, h);
  if (SceneIsFlat(*root.world, views, root, w, h)) views.clear();
  return views;
}
}  // namespace

Vec2 GRoot::WindowToRoot(Vec2 p) const {
  std::vector<EyeView> views = WorldViews(*this);
  // Searches from the last view to the first, so the later one wins where viewports overlap.
  for (auto v = views.rbegin(); v != views.rend(); ++v) {
    if (!v->viewport.Contains(p.x, p.y) || !v->rootVisible) continue;
    Vec2 out;
    if (auto inverse = v->rootToWindow.Inverse(); inverse && inverse->Apply(p, out)) return out;
    return {-1e9, -1e9};  // a point beyond the plane's horizon hits nothing
  }
  // With cameras in use, a point outside their viewports is sent far away, so that it hits nothing
  // instead of falling through to the flat mapping.
  if (!views.empty()) return {-1e9, -1e9};
  return {(p.x - x_) / (scaleX_ != 0 ? scaleX_ : 1), (p.y - y_) / (scaleY_ != 0 ? scaleY_ : 1)};
}

// Takes the first view that can show the point, and the flat mapping when none can.
Vec2 GRoot::RootToWindow(Vec2 u) const {
  std::vector<EyeView> views = WorldViews(*this);
  for (const EyeView& v : views) {
    Vec2 out;
    if (v.rootVisible && v.rootToWindow.Apply(u, out)) return out;
  }
  return {x_ + u.x * scaleX_, y_ + u.y * scaleY_};
}

GObject* GRoot::HitTestWindow(double windowX, double windowY) {
  Vec2 p = WindowToRoot({windowX, windowY});
  GObject* hit = GComponent::HitTest(p);
  // The root itself counts as empty space, so a hit on it is reported as null.
  return hit == this ? nullptr : hit;
}

GObject* GRoot::focus() const {
  return focus_.lock().get();
}

// focus_ changes before the handlers run, so they already see the new focus. The old object is
// held strongly until its focus-out events are done.
void GRoot::SetFocus(GObject* obj) {
  auto old = focus_.lock();
  if (old.get() == obj) return;
  std::shared_ptr<GObject> next = obj ? obj->weak_from_this().lock() : nullptr;
  focus_ = next;
  bool wasText = old && old->Focusable();
  bool isText = next && next->Focusable();
  if (old) {
    old->OnFocusOut();
    EventContext ctx;
    ctx.sender = old.get();
    old->onFocusOut.Call(ctx);
  }
  if (next) {
    next->OnFocusIn();
    EventContext ctx;
    ctx.sender = next.get();
    next->onFocusIn.Call(ctx);
  }
  // Called only when text focus starts or ends: moving from one text input to another leaves the
  // platform's input running.
  if (textInputHook && wasText != isText) textInputHook(isText);
}

void GRoot::PlaySound(const PackageItem& sound) {
  if (soundPlayer) soundPlayer(sound);
}

void GRoot::HandleTextInput(const std::string& utf8) {
  // With no focus, or focus on something else, the cast gives null and the text is dropped.
  if (auto* input = dynamic_cast<GTextInput*>(focus())) input->InsertText(utf8);
}

void GRoot::HandleBackspace() {
  if (auto* input = dynamic_cast<GTextInput*>(focus())) input->DeleteBackward();
}

void GRoot::HandleEditKey(EditKey key) {
  auto* input = dynamic_cast<GTextInput*>(focus());
  if (!input) return;
  switch (key) {
    case EditKey::Left:
      input->MoveCaret(-1);
      break;
    case EditKey::Right:
      input->MoveCaret(1);
      break;
    case EditKey::Home:
      input->SetCaret(0);
      break;
    case EditKey::End:
      input->SetCaret(Utf8Length(input->text()));
      break;
    case EditKey::Delete:
      input->DeleteForward();
      break;
  }
}

// Compares the new chain with the previous one and notifies only the difference. Moving between
// two sibling buttons rolls out of one and over the other, while their common parent hears
// nothing. Roll-outs run from the deepest object up, roll-overs from the outermost down.
void GRoot::UpdateHover(GObject* target, Vec2 pos) {
  auto chain = Chain(target);
  std::vector<std::shared_ptr<GObject>> old;
  for (auto& w : hoverChain_)
    if (auto p = w.lock()) old.push_back(p);
  auto contains = [](const std::vector<std::shared_ptr<GObject>>& v, const GObject* o) {
    return std::any_of(v.begin(), v.end(), [&](const auto& p) { return p.get() == o; });
  };
  for (auto& o : old) {
    if (contains(chain, o.get())) continue;
    EventContext ctx;
    ctx.sender = o.get();
    ctx.initiator = target;
    ctx.position = pos;
    o->OnRollOut(ctx);
    o->onRollOut.Call(ctx);
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    if (contains(old, it->get())) continue;
    EventContext ctx;
    ctx.sender = it->get();
    ctx.initiator = target;
    ctx.position = pos;
    (*it)->OnRollOver(ctx);
    (*it)->onRollOver.Call(ctx);
  }
  hoverChain_.clear();
  for (auto& c : chain) hoverChain_.push_back(c);
}

// pointerDown_ holds the previous button state, which tells a press, a drag and a release apart.
// Hover is updated first on each call, whatever the button does.
void GRoot::HandlePointer(double windowX, double windowY, bool down) {
  Vec2 pos = WindowToRoot({windowX, windowY});
  GObject* hit = GComponent::HitTest(pos);
  if (hit == this) hit = nullptr;
  UpdateHover(hit, pos);

  if (down && !pointerDown_) {
    pointerDown_ = true;
    downPos_ = {windowX, windowY};
    lastPos_ = downPos_;
    dragCancelled_ = false;
    downTarget_ = hit ? hit->weak_from_this() : std::weak_ptr<GObject>();
    // Focus goes to the text input pressed, or away.
    GObject* focusable = nullptr;
    for (GObject* o = hit; o; o = o->parent())
      if (o->Focusable()) {
        focusable = o;
        break;
      }
    // A null here clears the focus, so a press outside a text input ends text entry.
    SetFocus(focusable);
    for (auto& o : Chain(hit)) {
      EventContext ctx;
      ctx.sender = o.get();
      ctx.initiator = hit;
      ctx.position = pos;
      o->OnPointerDown(ctx);
      o->onTouchBegin.Call(ctx);
    }
    return;
  }
  if (down && pointerDown_) {
    // Dragging: a scrolling list under the press follows; far enough, it is no longer a click.
    double dist = std::hypot(windowX - downPos_.x, windowY - downPos_.y);
    // Travel is measured in window pixels for the click threshold but handed to lists in root
    // units, hence the division by the scale.
    Vec2 delta{(windowX - lastPos_.x) / scaleX_, (windowY - lastPos_.y) / scaleY_};
    lastPos_ = {windowX, windowY};
    if (dist > clickDistance && !dragCancelled_) {
      // The drag starts here and takes the whole way since the press, so content follows the
      // finger exactly.
      dragCancelled_ = true;
      // With a threshold of 12 and scale 1, moves to 5, 10 and 15 pixels from the press deliver
      // nothing, nothing, then 15 rather than the last step of 5. Later moves deliver only their
      // own step.
      delta = {(windowX - downPos_.x) / scaleX_, (windowY - downPos_.y) / scaleY_};
    }
    if (dragCancelled_ && (delta.x != 0 || delta.y != 0)) {
      // Only the nearest scrolling list above the pressed object takes the drag, so an inner list
      // wins over one around it.
      for (GObject* o = downTarget_.lock().get(); o; o = o->parent())
        if (auto* list = dynamic_cast<GList*>(o);
            list && list->overflow() == OverflowType::Scroll) {
          list->HandleDrag(delta, false);
          break;
        }
    }
    return;
  }
  if (!down && pointerDown_) {
    pointerDown_ = false;
    auto downTarget = downTarget_.lock();
    downTarget_.reset();
    // The release goes to the objects that were pressed, wherever the pointer is now. Lists among
    // them are told that the drag has ended, even if it did not pass the threshold.
    for (auto& o : Chain(downTarget.get())) {
      EventContext ctx;
      ctx.sender = o.get();
      ctx.initiator = downTarget.get();
      ctx.position = pos;
      o->OnPointerUp(ctx);
      o->onTouchEnd.Call(ctx);
      if (auto* list = dynamic_cast<GList*>(o.get())) list->HandleDrag({0, 0}, true);
    }
    if (!dragCancelled_ && downTarget) DispatchClick(downTarget.get(), hit, pos);
  }
}

void GRoot::ClickAsUser(GObject* target) {
  if (!target || target->IsDisposed()) return;
  auto keep = target->weak_from_this().lock();
  EventContext context;
  context.sender = target;
  context.initiator = target;
  // A press gives the focus to the text input pressed (and keeps it elsewhere otherwise).
  for (GObject* o = target; o; o = o->parent())
    if (o->Focusable()) {
      SetFocus(o);
      break;
    }
  // Only the target's own virtual handlers run here, not its ancestors' nor the touch listeners.
  // They may dispose the target, hence the second check before the click.
  target->OnPointerDown(context);
  target->OnPointerUp(context);
  if (target->IsDisposed()) return;
  Rect r = target->GetGlobalRect();
  DispatchClick(target, target, {r.x + r.width / 2, r.y + r.height / 2});
}

void GRoot::DispatchClick(GObject* downTarget, GObject* upTarget, Vec2 pos) {
  // The click goes to the objects that were under the pointer both at the press and the
  // release, from the deepest up.
  auto upChain = Chain(upTarget);
  std::shared_ptr<GObject> start;
  // Finds the deepest object common to both chains: a press on a button's icon released on its
  // title still clicks the button. If only the root is shared, there is no click.
  for (auto& o : Chain(downTarget))
    if (std::any_of(upChain.begin(), upChain.end(), [&](auto& u) { return u == o; })) {
      start = o;
      break;
    }
  if (!start || start.get() == this) return;
  EventContext ctx;
  ctx.initiator = start.get();
  ctx.position = pos;
  for (auto& o : Chain(start.get())) {
    // A handler that disposes the next object up ends the bubbling there.
    if (o.get() == this || o->IsDisposed()) break;
    ctx.sender = o.get();
    o->OnClick(ctx);
    o->onClick.Call(ctx);
    if (ctx.IsPropagationStopped()) break;
    // The list hears of a click on its direct child after the child's own handlers, so these can
    // stop propagation and keep the list from reacting.
    if (auto* list = dynamic_cast<GList*>(o->parent())) list->HandleItemClick(o.get(), ctx);
    if (ctx.IsPropagationStopped()) break;
  }
}

}  // namespace gui
