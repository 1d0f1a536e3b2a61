#include "input/RemoteControlEffectCtrl.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "engine/Log.h"
#include "gui/GButton.h"
#include "gui/GComponent.h"
#include "gui/GGraph.h"
#include "gui/GList.h"
#include "gui/GRoot.h"
#include "gui/GTween.h"
#include "input/FocusLayout.h"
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
  for (auto it = stack.rbegin(); it != stack.rend(); ++it) {
    if ((*it)->panelAlive_.expired()) continue;  // its screen was closed by name
    if (!(*it)->live_ || !(*it)->grid_.buttonList.empty()) return *it;
  }
  return nullptr;
}

void RemoteControlEffectCtrl::OpenLive(gui::GComponent& panel, std::function<void()> back) {
  Open(panel, {}, std::move(back));
  live_ = true;
  Refresh();
  UpdateLightPos();
}

void RemoteControlEffectCtrl::Tick() {
  // Every live focus reads its rows again: one with nothing yet to focus (a screen still
  // filling its view) lies passed over under the one that takes the keys.
  for (RemoteControlEffectCtrl* focus : std::vector<RemoteControlEffectCtrl*>(OpenStack())) {
    // A screen closed by name goes without closing its focus: it closes with its panel.
    if (focus->panelAlive_.expired() || !focus->panel_ || focus->panel_->IsDisposed()) {
      focus->Close();
      continue;
    }
    if (focus->open_ && focus->live_) focus->Refresh();
  }
  RemoteControlEffectCtrl* top = Current();
  for (RemoteControlEffectCtrl* focus : OpenStack())
    if (focus != top && focus->light_ && focus->light_->visible()) focus->light_->SetVisible(false);
  if (top) top->Follow();
  if (gui::GRoot* root = gui::GRoot::inst())
    root->SetRemoteFocus(top && RemoteDriven() && !top->hidden_ ? top->Focused() : nullptr);
}

void RemoteControlEffectCtrl::Install(std::vector<std::vector<gui::GObject*>> rows) {
  components_.clear();
  grid_.buttonList.clear();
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
}

void RemoteControlEffectCtrl::Open(gui::GComponent& panel,
                                   std::vector<std::vector<gui::GObject*>> rows,
                                   std::function<void()> back) {
  Close();
  // Fixed rows on a panel take over from the live focus the screen's set-up gave it, in its
  // place among the open focuses (a panel the screen opened over itself stays on top).
  std::size_t place = OpenStack().size();
  for (RemoteControlEffectCtrl* other : std::vector<RemoteControlEffectCtrl*>(OpenStack()))
    if (other->live_ && other->panel_ == &panel) {
      auto at = std::find(OpenStack().begin(), OpenStack().end(), other);
      place = std::min(place, static_cast<std::size_t>(at - OpenStack().begin()));
      other->Close();
    }
  place = std::min(place, OpenStack().size());
  panel_ = &panel;
  panelAlive_ = panel.weak_from_this();
  back_ = std::move(back);
  grid_ = FocusGrid{};
  Install(std::move(rows));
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
  if (place == OpenStack().size())
    if (RemoteControlEffectCtrl* below = Current(); below && below->light_)
      below->light_->SetVisible(false);
  OpenStack().insert(OpenStack().begin() + static_cast<std::ptrdiff_t>(place), this);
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
  live_ = false;
  settled_ = false;
  start_.reset();
  lastPlace_ = {};
}

gui::GObject* RemoteControlEffectCtrl::At(int id) const {
  if (id < 0 || id >= static_cast<int>(components_.size())) return nullptr;
  auto obj = components_[static_cast<std::size_t>(id)].lock();
  return obj && !obj->IsDisposed() ? obj.get() : nullptr;
}

int RemoteControlEffectCtrl::IdOf(const gui::GObject* obj) const {
  for (std::size_t i = 0; i < components_.size(); ++i)
    if (obj && components_[i].lock().get() == obj) return static_cast<int>(i);
  return -1;
}

namespace {
bool IsCloseOrBack(const gui::GObject* obj) {
  std::string name = obj->name;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return name.find("close") != std::string::npos || name.find("back") != std::string::npos;
}

// Whether a visible, touchable object of a live panel takes the focus.
bool TakesFocus(const gui::GObject* obj, const gui::GComponent* parent) {
  if (obj->Focusable()) return true;  // text inputs
  if (!obj->onClick.IsEmpty()) return true;
  const auto* list = dynamic_cast<const gui::GList*>(parent);
  if (list && !list->onClickItem.IsEmpty()) return true;
  if (obj->Type() == gui::ObjectType::ComboBox) return true;
  if (const auto* button = dynamic_cast<const gui::GButton*>(obj))
    // A close button is hooked up once the opening is over; it is in the rows from the start.
    return button->mode() != gui::ButtonMode::Common || list || obj->name == "btn_close";
  return false;
}

bool Contains(const FocusRect& r, float x, float y) {
  return x >= r.x && x <= r.x + r.width && y >= r.y && y <= r.y + r.height;
}

std::int32_t FirstPosition(const FocusGrid& grid, int id) {
  for (std::size_t r = 0; r < grid.buttonList.size(); ++r)
    for (std::size_t c = 0; c < grid.buttonList[r].size(); ++c)
      if (grid.buttonList[r][c] == id)
        return FocusGrid::Index(static_cast<int>(r), static_cast<int>(c));
  return -1;
}
}  // namespace

std::vector<std::vector<gui::GObject*>> RemoteControlEffectCtrl::LiveRows() const {
  std::vector<gui::GObject*> found;
  std::vector<FocusRect> places;
  if (!panel_ || panelAlive_.expired()) return {};
  const std::function<void(gui::GComponent*)> walk = [&](gui::GComponent* c) {
    for (const auto& child : c->children()) {
      gui::GObject* o = child.get();
      if (!o || o == light_.get() || o->IsDisposed()) continue;
      if (!o->InternalVisible() || o->alpha() < 0.05 || !o->touchable()) continue;
      if (TakesFocus(o, c)) {
        FocusRect place = PlaceIn(o);
        const float cx = place.x + place.width / 2, cy = place.y + place.height / 2;
        // Inside the clip of every clipping holder between it and the panel.
        bool shown = place.width > 0 && place.height > 0;
        for (gui::GComponent* a = o->parent(); shown && a && a != panel_; a = a->parent()) {
          const auto* list = dynamic_cast<const gui::GList*>(a);
          if (a->clipChildren() || (list && list->overflow() != gui::OverflowType::Visible))
            shown = Contains(PlaceIn(a), cx, cy);
        }
        if (shown) {
          found.push_back(o);
          places.push_back(place);
        }
      }
      // What a focusable component holds goes with it (a field's text, a card's picture).
      else if (auto* inner = dynamic_cast<gui::GComponent*>(o))
        walk(inner);
    }
  };
  walk(panel_);
  std::vector<std::vector<gui::GObject*>> rows;
  for (const auto& row : RowsByPlace(places)) {
    rows.emplace_back();
    for (int i : row) rows.back().push_back(found[static_cast<std::size_t>(i)]);
  }
  return rows;
}

void RemoteControlEffectCtrl::Refresh() {
  if (!open_ || !live_) return;
  gui::GObject* was = Focused();
  std::vector<std::vector<gui::GObject*>> now;
  for (const auto& row : grid_.buttonList) {
    now.emplace_back();
    for (int id : row) now.back().push_back(At(id));
  }
  auto rows = LiveRows();
  if (rows == now) return;
  std::string names;
  for (const auto& row : rows) {
    names += names.empty() ? "[" : " [";
    for (std::size_t i = 0; i < row.size(); ++i) names += (i ? " " : "") + row[i]->name;
    names += "]";
  }
  const std::string where =
      (panel_->parent() && panel_->name == "panel" ? panel_->parent()->name + "/" : "") +
      panel_->name;
  engine::Log::Info("focus rows of " + where + ": " + names);
  Install(std::move(rows));
  if (grid_.buttonList.empty()) {
    grid_.btnPosIndex = 0;
    if (light_) light_->SetVisible(false);
    return;
  }
  // Until the focus is moved or a component other than a close or back button has come, the
  // first one is picked again as the screen fills.
  const bool pick = !settled_;
  if (std::int32_t at = FirstPosition(grid_, IdOf(was)); at >= 0 && !pick) {
    grid_.btnPosIndex = at;  // the focus keeps its component
    return;
  }
  // The focused component went (or there was none): the nearest to where the frame stood, or
  // at first the first component that is not a close or back button.
  int best = -1;
  if (!pick && (was || lastPlace_.width > 0)) {
    float bestDistance = 0;
    const float lx = lastPlace_.x + lastPlace_.width / 2, ly = lastPlace_.y + lastPlace_.height / 2;
    for (int id = 0; id < static_cast<int>(components_.size()); ++id) {
      FocusRect p = PlaceOf(id);
      const float dx = p.x + p.width / 2 - lx, dy = p.y + p.height / 2 - ly;
      const float d = dx * dx + dy * dy;
      if (best < 0 || d < bestDistance) {
        best = id;
        bestDistance = d;
      }
    }
  } else if (int wanted = IdOf(start_.lock().get()); wanted >= 0) {
    best = wanted;
    settled_ = true;
  } else {
    for (const auto& row : grid_.buttonList) {
      for (int id : row)
        if (gui::GObject* o = At(id); o && !IsCloseOrBack(o)) {
          best = id;
          break;
        }
      if (best >= 0) break;
    }
    if (best < 0)
      best = grid_.buttonList.front().front();
    else
      settled_ = true;
  }
  const std::int32_t at = FirstPosition(grid_, best);
  if (at == grid_.btnPosIndex && At(best) == was) return;
  grid_.btnPosIndex = at;
  UpdateLightPos();
}

void RemoteControlEffectCtrl::Follow() {
  if (!light_ || panelAlive_.expired() || !RemoteDriven()) return;
  gui::GObject* focused = Focused();
  if (!focused || gui::GTween::IsTweening(light_.get())) return;
  FocusRect place = PlaceOf(grid_.Focused());
  light_->SetVisible(!hidden_ && Current() == this);
  if (place == lastPlace_ && light_->parent() == panel_) return;
  lastPlace_ = place;
  light_->DrawRect(place.width, place.height, kLightLine, kLightColor, 0x00000000u);
  if (light_->parent() != panel_) panel_->AddChild(light_);
  light_->SetXY(place.x, place.y);
  lastPlace_ = place;
}

bool RemoteControlEffectCtrl::ScrollAtEdge(int key) {
  if (!live_ || !grid_.HoldsPosition()) return false;
  gui::GObject* focused = Focused();
  auto* list = focused ? dynamic_cast<gui::GList*>(focused->parent()) : nullptr;
  if (!list || list->overflow() != gui::OverflowType::Scroll) return false;
  const bool vertical = list->scrollType() == gui::ScrollType::Vertical;
  int dir = 0;
  if (vertical && (key == FocusGrid::kDown || key == FocusGrid::kUp))
    dir = key == FocusGrid::kDown ? 1 : -1;
  if (!vertical && (key == FocusGrid::kRight || key == FocusGrid::kLeft))
    dir = key == FocusGrid::kRight ? 1 : -1;
  if (dir == 0) return false;
  const std::int32_t target = grid_.Target(key);
  if (target != grid_.btnPosIndex) {
    const auto& row = grid_.buttonList[static_cast<std::size_t>(FocusGrid::RowOf(target))];
    gui::GObject* next = At(row[static_cast<std::size_t>(FocusGrid::ColumnOf(target))]);
    if (next && next->parent() == list) return false;  // the move stays inside the list
  }
  const double pos = vertical ? list->scrollPos().y : list->scrollPos().x;
  const double end =
      vertical ? list->contentSize().y - list->height() : list->contentSize().x - list->width();
  if (dir > 0 ? pos >= end - 0.5 : pos <= 0.5) return false;
  list->ScrollStep(dir, false);
  Refresh();
  if (grid_.HoldsPosition() && grid_.Target(key) != grid_.btnPosIndex) grid_.KeyDown(key);
  return true;
}

gui::GObject* RemoteControlEffectCtrl::Focused() const {
  if (!grid_.HoldsPosition()) return nullptr;
  return At(grid_.Focused());
}

FocusRect RemoteControlEffectCtrl::PlaceOf(int id) const {
  return PlaceIn(At(id));
}

FocusRect RemoteControlEffectCtrl::PlaceIn(const gui::GObject* obj) const {
  if (!obj || panelAlive_.expired()) return {};
  // Up the parents to the panel (whose own scale, animated while it opens, does not count):
  // a component inside a list or a nested component lands where it is drawn, scroll included.
  gui::Affine m;
  const gui::GObject* o = obj;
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
  if (live_) Refresh();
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
  settled_ = true;
  if (ScrollAtEdge(key)) return;
  grid_.KeyDown(key);  // a move: its callbacks only glide and relook
  // A list item moved onto is brought wholly into view; the frame follows it there.
  if (gui::GObject* focused = Focused())
    if (auto* list = dynamic_cast<gui::GList*>(focused->parent());
        list && list->overflow() == gui::OverflowType::Scroll)
      list->ScrollToView(list->ChildIndexToItemIndex(list->GetChildIndex(focused)));
}

void RemoteControlEffectCtrl::MoveTo(std::int32_t index, bool limited) {
  if (!open_ || grid_.buttonList.empty()) return;
  grid_.MoveTo(index, limited);
}

void RemoteControlEffectCtrl::FocusOn(const gui::GObject* obj) {
  if (!open_) return;
  if (live_) Refresh();
  const std::int32_t at = FirstPosition(grid_, IdOf(obj));
  if (at < 0) {
    // Not focusable yet (hooked up later): the focus starts there once it is.
    if (live_ && obj && !settled_) start_ = const_cast<gui::GObject*>(obj)->weak_from_this();
    return;
  }
  settled_ = true;
  MoveTo(at, false);
}

std::vector<std::vector<std::string>> RemoteControlEffectCtrl::RowNames() const {
  std::vector<std::vector<std::string>> names;
  for (const auto& row : grid_.buttonList) {
    names.emplace_back();
    for (int id : row) names.back().push_back(At(id) ? At(id)->name : "");
  }
  return names;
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
  lastPlace_ = place;
}

}  // namespace input
