// The table of main screens: every screen controller that exists, registered under its screen
// name in the registry's order. Each screen adds its own row here.
#pragma once

namespace app {

// Registers the main screens with CtrlManager::AddCtrl, in order.
void RegisterScreens();

}  // namespace app
