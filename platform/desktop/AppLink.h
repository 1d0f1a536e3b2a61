// Joins the program to the application: the deployment values of the settings file go where the
// application reads them, the driver's screen list comes from the screen registry, and the
// start-up runs once the window (or the offscreen surface) is open.
#pragma once

#include <string>

#include "desktop/DesktopHost.h"
#include "desktop/Settings.h"

#if OVISEL_DESKTOP_ACCOUNT
#include "account/AccountSettings.h"
#endif

namespace desktop {

#if OVISEL_DESKTOP_ACCOUNT
// The account code's view of the settings file ([server], [storage], [web]).
Http2::AccountSettings AccountSettingsFrom(const Settings& settings);
#endif

// Installs the settings' values in the application and arranges for `host` to start it when it
// opens. The host activity must be installed already.
void ConnectApplication(DesktopHost& host, const Settings& settings);

// Opens a registered main screen by name through the screen registry (the driver's `open`).
// False with `error` naming the registered screens when there is none of that name, and when it
// is open already or did not open.
bool OpenScreen(const std::string& name, std::string& error);

// Ends the application's objects while the UI root still exists (before `host` ends).
void DisconnectApplication();

}  // namespace desktop
