#include "app/ScreenTable.h"

#include "app/LoadCtrl.h"
#include "app/LoadingCtrl.h"
#if defined(OVISEL_HAS_ACCOUNT_SCREENS)
#include "account/LoginCtrl.h"
#endif
#if defined(OVISEL_HAS_MENUS)
#include "menus/HallCtrl.h"
#endif
#if defined(OVISEL_HAS_SCREENING)
#include "screening/SelfTestCtrl.h"
#endif
#if defined(OVISEL_HAS_ACUITY_SCREENS)
#include "acuity/VisionTestCtrl.h"
#endif
#include "ui/AutoCtrl.h"
#include "ui/CtrlManager.h"

namespace app {

// The order is the registry's: Auto, Loading, Login, Hall, HallAllinOne, Setting, More, Info,
// SelfTest, Game, Video, VRPanel, VisionTest, VisionFile, ColorTest, DistinguishTest, Training,
// EyeHealth, ColorBlindness, AstigmatismTest, ContrastTest, GaborTest, NotMyopiaChallenge,
// ImproveEyesight, Load. A screen whose controller is not written yet has no row; opening it
// logs the registry's missing-controller error.
void RegisterScreens() {
  using ui::CtrlManager;
  using ui::CtrlNames;
  CtrlManager::AddCtrl<ui::AutoCtrl>(CtrlNames::Auto);
  CtrlManager::AddCtrl<LoadingCtrl>(CtrlNames::Loading);
#if defined(OVISEL_HAS_ACCOUNT_SCREENS)
  CtrlManager::AddCtrl<Http2::LoginCtrl>(CtrlNames::Login);
#endif
#if defined(OVISEL_HAS_MENUS)
  CtrlManager::AddCtrl<menus::HallCtrl>(CtrlNames::Hall);
#endif
#if defined(OVISEL_HAS_SCREENING)
  CtrlManager::AddCtrl<screening::SelfTestCtrl>(CtrlNames::SelfTest);
#endif
#if defined(OVISEL_HAS_ACUITY_SCREENS)
  CtrlManager::AddCtrl<acuity::VisionTestCtrl>(CtrlNames::VisionTest);
#endif
  CtrlManager::AddCtrl<LoadCtrl>(CtrlNames::Load);
}

}  // namespace app
