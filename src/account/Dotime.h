// The code request and countdown shared by the sign-up and reset forms: the code button asks the
// server for an SMS code; once the server has sent one the button is disabled and counts 60 … 1,
// a second each, then is usable again as "获取验证码". The countdown belongs to its panel and ends
// with it (or as soon as the panel's view is gone).
#pragma once

#include <string_view>

#include "engine/Task.h"

namespace gui {
class GButton;
class GTextInput;
}  // namespace gui
namespace ui {
class ChildCtrl;
}

namespace Http2 {

inline constexpr int kCodeCountdownSeconds = 60;
inline constexpr std::string_view kGetCodeTitle = "获取验证码";

// Run as the panel's task "Dotime".
engine::Task Dotime(ui::ChildCtrl& panel, gui::GButton& button);

// Asks for a code of `purpose` (GetVerificationCodeScript::kRegistration or kPasswordReset) for
// the number in `phone`; a successful reply (re)starts the countdown on `button`.
void RequestCode(ui::ChildCtrl& panel, const gui::GTextInput& phone, gui::GButton& button,
                 int purpose);

}  // namespace Http2
