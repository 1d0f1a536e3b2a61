#include "app/ScreenTable.h"

#include "app/LoadCtrl.h"
#include "app/LoadingCtrl.h"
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
  CtrlManager::AddCtrl<LoadCtrl>(CtrlNames::Load);
}

}  // namespace app
