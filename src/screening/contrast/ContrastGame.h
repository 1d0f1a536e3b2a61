// The contrast test's name and where it leads, shared by its three screens; it keeps no best.
#pragma once

#include "screening/shell/GameShell.h"
#include "ui/CtrlNames.h"

namespace ContrastTest {

inline constexpr screening::GameSpec kGame{ui::CtrlNames::ContrastTest, ui::CtrlNames::SelfTest,
                                           ""};

}  // namespace ContrastTest
