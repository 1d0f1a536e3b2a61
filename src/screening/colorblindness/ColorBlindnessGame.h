// The colour-blindness test's name and where it leads, shared by its three screens; it keeps no
// best.
#pragma once

#include "screening/shell/GameShell.h"
#include "ui/CtrlNames.h"

namespace ColorBlindness {

inline constexpr screening::GameSpec kGame{ui::CtrlNames::ColorBlindness, ui::CtrlNames::SelfTest,
                                           ""};

}  // namespace ColorBlindness
