// The Gabor pair game's name, menu and best-result key, shared by its three screens.
#pragma once

#include "data/StoreKeys.h"
#include "screening/shell/GameShell.h"
#include "ui/CtrlNames.h"

namespace GaborTest {

inline constexpr screening::GameSpec kGame{ui::CtrlNames::GaborTest, ui::CtrlNames::Game,
                                           data::keys::kGaborLevel, ui::CtrlNames::Game};

}  // namespace GaborTest
