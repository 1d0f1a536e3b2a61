/*
 * Copies the settings' values to where the application reads them and hangs callbacks on the
 * desktop host. ConnectApplication starts nothing itself: the start waits in onOpen until the host
 * calls it, after the values are in place. OpenScreen goes to the host as a callback and hands
 * failures back as text.
 */
#include "desktop/AppLink.h"

#include "app/Main.h"
#if OVISEL_DESKTOP_ACCOUNT_SCREENS
#include "account/AccountStartup.h"
#endif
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
  account.wechatId = settings.wechatId;
  account.qq = settings.qq;
  return account;
}
#endif

bool OpenScreen(const std::string& name, std::string& error) {
  if (!ui::CtrlManager::GetCtrl<ui::MainCtrl>(name)) {
    std::string known;
    for (const auto& [registered, ctrl] : ui::CtrlManager::ctrlList) {
      // Names with a null controller are left out. The separator goes before every name but the
      // first, so two screens read "A, B".
      if (ctrl) known += (known.empty() ? "" : ", ") + registered;
    }
    error = "no screen is registered as " + name +
            "; registered: " + (known.empty() ? std::string("none") : known);
    return false;
  }
  if (ui::CtrlManager::HasPanel(name)) {
    error = name + " is open already";
    return false;
  }
  // A returned panel is not enough: the name must also be among the open panels afterwards.
  if (!ui::CtrlManager::ShowPanel(nullptr, name) || !ui::CtrlManager::HasPanel(name)) {
    error = name + " did not open";
    return false;
  }
  return true;
}

void ConnectApplication(DesktopHost& host, const Settings& settings) {
#if OVISEL_DESKTOP_ACCOUNT
  Http2::AccountSettings::Use(AccountSettingsFrom(settings));
#endif
  bridge::PhoneEventScript::siteAddress = settings.webSite;
  // Reads the list at each call, so it shows the panels open then, not those at connection time.
  host.Gui().screens = [] { return ui::CtrlManager::panelList; };
  host.openScreen = OpenScreen;
  // Captures nothing, so the start does not need `settings` to outlive this call.
  host.onOpen = [] {
    engine::Log::Info("starting the application");
#if OVISEL_DESKTOP_ACCOUNT_SCREENS
    // The account requests' formatters join the serializer set-up, and the scene gets the one
    // network transport.
    Http2::AccountStartup::Prepare();
    app::Main::Start(Http2::AccountStartup::MakeSceneObjects);
#else
    app::Main::Start();
#endif
  };
}

void DisconnectApplication() {
  app::Main::Shutdown();
}

}  // namespace desktop
