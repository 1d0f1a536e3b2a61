// The letter game's name, menu and best-result key, shared by its three screens.
#pragma once

#include "data/StoreKeys.h"
#include "screening/shell/GameShell.h"
#include "ui/CtrlNames.h"

namespace DistinguishTest {

inline constexpr screening::GameSpec kGame{ui::CtrlNames::DistinguishTest, ui::CtrlNames::Game,
                                           data::keys::kDistinguishLevel, ui::CtrlNames::Game};

}  // namespace DistinguishTest
