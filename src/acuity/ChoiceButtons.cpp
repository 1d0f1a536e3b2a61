#include "acuity/ChoiceButtons.h"

#include <memory>

#include "gui/Controller.h"
#include "gui/GButton.h"

namespace acuity {

void LinkChoices(gui::Controller* controller, const std::vector<gui::GButton*>& buttons) {
  if (!controller) return;
  std::vector<std::weak_ptr<gui::GObject>> weak;
  for (int i = 0; i < static_cast<int>(buttons.size()); ++i) {
    weak.emplace_back();
    if (!buttons[i]) continue;
    buttons[i]->SetRelatedController(controller, i);
    weak.back() = buttons[i]->weak_from_this();
  }
  auto sync = [controller, weak] {
    for (int i = 0; i < static_cast<int>(weak.size()); ++i) {
      if (auto b = std::dynamic_pointer_cast<gui::GButton>(weak[i].lock()))
        b->SetSelected(i == controller->selectedIndex());
    }
  };
  // The controller belongs to the panel that holds the buttons, so it never outlives them.
  controller->onChanged.Add(sync);
  sync();
}

}  // namespace acuity
