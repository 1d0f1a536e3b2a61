#include "input/RemoteControlEffectCtrl.h"

#include <algorithm>
#include <cmath>

#include "engine/Log.h"
#include "gui/GButton.h"
#include "gui/GComponent.h"
#include "gui/GGraph.h"
#include "gui/GRoot.h"
#include "gui/GTween.h"
#include "input/KeyboardEvent.h"

namespace input {

namespace {
// Open focus controllers, the last opened on top.
// Never destroyed: screens' focus controllers may end after static destruction has begun (the
// runtime frees its behaviours at exit).
std::vector<RemoteControlEffectCtrl*>& OpenStack() {
  static auto* stack = new std::vector<RemoteControlEffectCtrl*>();
  return *stack;
}

bool RemoteDriven() {
  return KeyboardEvent::inst && KeyboardEvent::inst->isVRorBox && KeyboardEvent::inst->isVRorBox();
}

void Fire(gui::GObject* obj, bool over) {
  if (!obj || obj->IsDisposed()) return;
  gui::EventContext context;
  context.sender = obj;
  context.initiator = obj;
  if (over) {
    obj->OnRollOver(context);
    obj->onRollOver.Call(context);
  } else {
    obj->OnRollOut(context);
    obj->onRollOut.Call(context);
  }
}
}  // namespace

RemoteControlEffectCtrl::~RemoteControlEffectCtrl() {
  Close();
}

RemoteControlEffectCtrl* RemoteControlEffectCtrl::Current() {
  auto& stack = OpenStack();
  return stack.empty() ? nullptr : stack.back();
}

void RemoteControlEffectCtrl::Open(gui::GComponent& panel,
                                   std::vector<std::vector<gui::GObject*>> rows,
                                   std::function<void()> back) {
  Close();
  panel_ = &panel;
  panelAlive_ = panel.weak_from_this();
  back_ = std::move(back);
  components_.clear();
  grid_ = FocusGrid{};
  for (const auto& row : rows) {
    std::vector<int> ids;
    for (gui::GObject* obj : row) {
      if (!obj) continue;
      auto found = std::find_if(components_.begin(), components_.end(),
                                [&](const auto& w) { return w.lock().get() == obj; });
      int id = static_cast<int>(found - components_.begin());
      if (found == components_.end()) components_.push_back(obj->weak_from_this());
      ids.push_back(id);
    }
    if (!ids.empty()) grid_.buttonList.push_back(ids);
  }
  grid_.placeOf = [this](int id) { return PlaceOf(id); };
  grid_.click = [this](int id) {
    gui::GObject* obj = At(id);
    if (!obj) return;
    if (gui::GRoot* root = gui::GRoot::inst()) root->ClickAsUser(obj);
  };
  grid_.back = [this] {
    if (back_) back_();
  };
  grid_.rollOver = [this](int id) { Fire(At(id), true); };
  grid_.rollOut = [this](int id) { Fire(At(id), false); };
  grid_.glide = [this](const FocusMove& move) {
    if (!light_) return;
    gui::GGraph* light = light_.get();
    gui::GTween::Kill(light);
    gui::GTween::To(gui::Vec2{move.start.x, move.start.y}, gui::Vec2{move.end.x, move.end.y},
                    FocusGrid::kGlideSeconds)
        ->SetEase(gui::EaseType::QuadOut)
        ->SetTarget(light)
        ->OnUpdate([light](gui::GTweener& t) { light->SetXY(t.value2().x, t.value2().y); });
    gui::GTween::To(gui::Vec2{move.start.width, move.start.height},
                    gui::Vec2{move.end.width, move.end.height}, FocusGrid::kGlideSeconds)
        ->SetEase(gui::EaseType::QuadOut)
        ->SetTarget(light)
        ->OnUpdate([light](gui::GTweener& t) {
          light->DrawRect(t.value2().x, t.value2().y, kLightLine, kLightColor, 0x00000000u);
        });
  };
  light_ = std::make_shared<gui::GGraph>();
  light_->name = "Light";
  light_->SetTouchable(false);
  open_ = true;
  // Only the focus that takes the keys shows its frame.
  if (RemoteControlEffectCtrl* below = Current(); below && below->light_)
    below->light_->SetVisible(false);
  OpenStack().push_back(this);
  // The key monitor's action goes to whichever focus is on top; set here, it replaces any other.
  if (KeyboardEvent::inst) {
    KeyboardEvent::inst->KeyDown = [](int key) {
      if (RemoteControlEffectCtrl* focus = Current()) focus->KeyDown(key);
    };
  }
  UpdateLightPos();
}

void RemoteControlEffectCtrl::Close() {
  auto& stack = OpenStack();
  const bool wasTop = Current() == this;
  stack.erase(std::remove(stack.begin(), stack.end(), this), stack.end());
  if (wasTop && Current()) Current()->UpdateLightPos();
  if (light_) {
    gui::GTween::Kill(light_.get());
    if (!panelAlive_.expired()) light_->Dispose();
    light_.reset();
  }
  components_.clear();
  grid_ = FocusGrid{};
  panel_ = nullptr;
  back_ = nullptr;
  open_ = false;
  hidden_ = false;
}

gui::GObject* RemoteControlEffectCtrl::At(int id) const {
  if (id < 0 || id >= static_cast<int>(components_.size())) return nullptr;
  auto obj = components_[static_cast<std::size_t>(id)].lock();
  return obj && !obj->IsDisposed() ? obj.get() : nullptr;
}

gui::GObject* RemoteControlEffectCtrl::Focused() const {
  if (!grid_.HoldsPosition()) return nullptr;
  return At(grid_.Focused());
}

FocusRect RemoteControlEffectCtrl::PlaceOf(int id) const {
  gui::GObject* obj = At(id);
  if (!obj || panelAlive_.expired()) return {};
  // Up the parents to the panel (whose own scale, animated while it opens, does not count):
  // a component inside a list or a nested component lands where it is drawn, scroll included.
  gui::Affine m;
  gui::GObject* o = obj;
  for (; o && o != panel_; o = o->parent()) {
    gui::Affine scroll;
    if (gui::GComponent* parent = o->parent()) {
      scroll.tx = -parent->contentOffset().x;
      scroll.ty = -parent->contentOffset().y;
    }
    m = scroll * o->LocalToParent() * m;
  }
  if (o != panel_) return {};  // no longer inside the panel
  gui::Vec2 a = m.Apply({0, 0}), b = m.Apply({obj->width(), obj->height()});
  return {static_cast<float>(std::min(a.x, b.x)), static_cast<float>(std::min(a.y, b.y)),
          static_cast<float>(std::fabs(b.x - a.x)), static_cast<float>(std::fabs(b.y - a.y))};
}

void RemoteControlEffectCtrl::KeyDown(int key) {
  if (!open_) return;
  // What a key sets off may close this focus (a click that leaves the screen, back): the
  // callbacks run from copies, and nothing here is touched after them.
  if (keyFilter) {
    auto filter = keyFilter;
    if (filter(key) || !open_) return;
  }
  if (key == FocusGrid::kBack) {
    auto back = back_;
    if (back) back();
    return;
  }
  if (key == FocusGrid::kConfirm) {
    if (!grid_.HoldsPosition()) {
      grid_.KeyDown(key);  // logs and ignores it
      return;
    }
    gui::GObject* focused = Focused();
    std::shared_ptr<gui::GObject> keep = focused ? focused->weak_from_this().lock() : nullptr;
    if (keep)
      if (gui::GRoot* root = gui::GRoot::inst()) root->ClickAsUser(keep.get());
    return;
  }
  grid_.KeyDown(key);  // a move: its callbacks only glide and relook
}

void RemoteControlEffectCtrl::MoveTo(std::int32_t index, bool limited) {
  if (!open_ || grid_.buttonList.empty()) return;
  grid_.MoveTo(index, limited);
}

void RemoteControlEffectCtrl::SetLight(bool b) {
  hidden_ = !b;
  if (light_) light_->SetVisible(b && Current() == this);
}

void RemoteControlEffectCtrl::UpdateLightPos() {
  if (!light_ || panelAlive_.expired()) return;
  if (!RemoteDriven() || grid_.buttonList.empty() || !Focused()) {
    light_->SetVisible(false);
    return;
  }
  light_->SetVisible(!hidden_ && Current() == this);
  FocusRect place = PlaceOf(grid_.Focused());
  light_->DrawRect(place.width, place.height, kLightLine, kLightColor, 0x00000000u);
  panel_->AddChild(light_);  // above the panel's other children
  Fire(Focused(), true);
  light_->SetXY(place.x, place.y);
}

}  // namespace input
