/*
 * Keeps one progress panel in the static `loading`: getCtrl() raises or opens it and restarts the
 * bar at 0 with the given maximum, onLoad() moves it, and Close() clears the pointer.
 */
#include "app/LoadingCtrl.h"

#include "engine/Log.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingBinder.h"

namespace app {
namespace {

pkg::Loading::UI_ProgressBar1* Bar(const std::shared_ptr<gui::GComponent>& view) {
  auto* panel = dynamic_cast<pkg::Loading::UI_Loading*>(view.get());
  return panel ? panel->m_Pb_Loading : nullptr;
}

}  // namespace

LoadingCtrl* LoadingCtrl::loading = nullptr;

LoadingCtrl* LoadingCtrl::getCtrl(std::int32_t max) {
  if (loading) {
    loading->ToTop();
  } else {
    loading =
        dynamic_cast<LoadingCtrl*>(ui::CtrlManager::ShowPanel(nullptr, ui::CtrlNames::Loading));
    if (!loading) return nullptr;
  }
  loading->onLoad(0, max);
  return loading;
}

void LoadingCtrl::onLoad(std::int32_t v, std::int32_t m) {
  auto* bar = Bar(view_);
  if (!bar) {
    engine::Log::Error("Loading: the view has no progress bar Pb_Loading");
    return;
  }
  // A negative `m` keeps the current maximum: onLoad(40, -1) moves just the value.
  if (m >= 0) bar->SetMax(m);
  bar->SetValue(v);
}

void LoadingCtrl::Close() {
  // Closing an instance that is not the registered one leaves the pointer alone.
  if (loading == this) loading = nullptr;
  ui::MainCtrl::Close();
}

double LoadingCtrl::value() const {
  auto* bar = Bar(view_);
  return bar ? bar->value() : 0;
}

double LoadingCtrl::max() const {
  auto* bar = Bar(view_);
  return bar ? bar->max() : 0;
}

}  // namespace app
