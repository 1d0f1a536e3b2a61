// The colour game's name, menu and best-result key, shared by its three screens.
#pragma once

#include "data/StoreKeys.h"
#include "screening/shell/GameShell.h"
#include "ui/CtrlNames.h"

namespace ColorTest {

inline constexpr screening::GameSpec kGame{ui::CtrlNames::ColorTest, ui::CtrlNames::Game,
                                           data::keys::kColorLevel, ui::CtrlNames::Game};

}  // namespace ColorTest
