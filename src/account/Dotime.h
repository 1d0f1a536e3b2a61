// The code countdown of the sign-up and reset forms: the code button is disabled and counts
// 60 … 1, a second each, then is usable again as "获取验证码". It belongs to its panel and ends
// with it (or as soon as the panel's view is gone).
#pragma once

#include <string_view>

#include "engine/Task.h"

namespace gui {
class GButton;
}
namespace ui {
class ChildCtrl;
}

namespace Http2 {

inline constexpr int kCodeCountdownSeconds = 60;
inline constexpr std::string_view kGetCodeTitle = "获取验证码";

// Run as the panel's task "Dotime".
engine::Task Dotime(ui::ChildCtrl& panel, gui::GButton& button);

}  // namespace Http2
