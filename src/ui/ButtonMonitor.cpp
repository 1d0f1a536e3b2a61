#include "ui/ButtonMonitor.h"

#include <algorithm>

#include "engine/Log.h"
#include "gui/GObject.h"

namespace ui {

void ButtonMonitor::AddOnClick(gui::GObject* btn, std::function<void(gui::EventContext&)> fun) {
  if (!btn) {
    engine::Log::Error(objectName + ": AddOnClick without a button");
    return;
  }
  switchAction.push_back({btn->weak_from_this(), std::move(fun)});
  switchActionLen = static_cast<std::int32_t>(switchAction.size());
  // The button may outlive this controller; a click after that must not reach it.
  btn->onClick.Add([this, alive = Lifetime()](gui::EventContext& context) {
    if (!alive.expired()) OnClick(context);
  });
}

void ButtonMonitor::OnClick(gui::EventContext& context) {
  const std::int32_t count =
      std::min<std::int32_t>(switchActionLen, static_cast<std::int32_t>(switchAction.size()));
  for (std::int32_t i = 0; i < count; ++i) {
    auto button = switchAction[static_cast<std::size_t>(i)].key.lock();
    if (!button || button.get() != context.sender) continue;
    engine::Log::Info("OnClick---->>>" + button->name);
    // A copy: the handler may close the screen and clear the list it lives in.
    auto handler = switchAction[static_cast<std::size_t>(i)].value;
    if (handler) handler(context);
    return;
  }
}

void ButtonMonitor::ClearAllListen() {
  for (auto& entry : switchAction) {
    auto button = entry.key.lock();
    if (button && !button->IsDisposed()) button->onClick.Clear();
  }
  switchAction.clear();
}

}  // namespace ui
