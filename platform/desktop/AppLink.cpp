#include "desktop/AppLink.h"

#include "app/Main.h"
#include "bridge/PhoneEventScript.h"
#include "engine/Log.h"
#include "ui/CtrlManager.h"

namespace desktop {

#if OVISEL_DESKTOP_ACCOUNT
Http2::AccountSettings AccountSettingsFrom(const Settings& settings) {
  Http2::AccountSettings account;
  account.serverHost = settings.serverHost;
  account.serverPort = settings.serverPort;
  account.caFile = settings.caFile;
  // The settings file only accepts 0-255 here.
  account.wireMask = static_cast<std::uint8_t>(settings.wireMask);
  account.storageAccessKey = settings.storageAccessKey;
  account.storageSecretKey = settings.storageSecretKey;
  account.webSite = settings.webSite;
  return account;
}
#endif

void ConnectApplication(DesktopHost& host, const Settings& settings) {
#if OVISEL_DESKTOP_ACCOUNT
  Http2::AccountSettings::Use(AccountSettingsFrom(settings));
#endif
  bridge::PhoneEventScript::siteAddress = settings.webSite;
  host.Gui().screens = [] { return ui::CtrlManager::panelList; };
  host.onOpen = [] {
    engine::Log::Info("starting the application");
    app::Main::Start();
  };
}

void DisconnectApplication() {
  app::Main::Shutdown();
}

}  // namespace desktop
