// The eye-health questionnaire's name and where it leads, shared by its three screens; it keeps
// no best.
#pragma once

#include "screening/shell/GameShell.h"
#include "ui/CtrlNames.h"

namespace EyeHealth {

inline constexpr screening::GameSpec kGame{ui::CtrlNames::EyeHealth, ui::CtrlNames::SelfTest, ""};

}  // namespace EyeHealth
