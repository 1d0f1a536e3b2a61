// Ties the answer buttons of a set-up panel to the panel's controller: button i selects page i,
// and exactly the button of the selected page shows as chosen.
#pragma once

#include <vector>

namespace gui {
class Controller;
class GButton;
}  // namespace gui

namespace acuity {

void LinkChoices(gui::Controller* controller, const std::vector<gui::GButton*>& buttons);

}  // namespace acuity
