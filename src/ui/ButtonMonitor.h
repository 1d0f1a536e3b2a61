// The root of every controller: a per-frame engine component that routes clicks on the buttons a
// screen registered to that screen's handlers, first match only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Behaviour.h"
#include "gui/Event.h"

namespace gui {
class GObject;
}

namespace ui {

// One registered button and the handler its clicks go to.
struct GButtonClickAction {
  std::weak_ptr<gui::GObject> key;
  std::function<void(gui::EventContext&)> value;
};

class ButtonMonitor : public engine::Behaviour {
 public:
  // The scene object's name (the screen or panel name, "Toast" for the toast panel).
  std::string objectName;

  std::vector<GButtonClickAction> switchAction;
  std::int32_t switchActionLen = 0;
  // Lowered when a screen starts its set-up, raised when the opening lock ends.
  bool btnSwitch = true;

  // Registers `btn`: its clicks run `fun` through OnClick.
  void AddOnClick(gui::GObject* btn, std::function<void(gui::EventContext&)> fun);
  // Runs the handler of the first registered entry whose button sent the click.
  void OnClick(gui::EventContext& context);
  // Removes every click listener (this monitor's and anyone else's) from the registered buttons
  // that still exist, then forgets them.
  void ClearAllListen();
  void SetBtnSwitch(bool b) { btnSwitch = b; }
};

}  // namespace ui
