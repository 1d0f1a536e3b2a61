/*
 * Keeps at most one progress panel behind the static loading; getCtrl raises or opens it, then
 * restarts its bar through onLoad.
 */
#include "ui/LoadingCtrl.h"

#include "engine/Log.h"
#include "ui/CtrlManager.h"
#include "ui/ScreenRegistry.h"

namespace ui {

OVISEL_SCREEN(LoadingCtrl, Loading);

LoadingCtrl* LoadingCtrl::getCtrl(std::int32_t max) {
  if (loading) {
    loading->ToTop();
  } else {
    loading.Set(dynamic_cast<LoadingCtrl*>(CtrlManager::ShowPanel(nullptr, CtrlNames::Loading)));
    if (!loading) return nullptr;
  }
  loading->onLoad(0, max);
  return loading;
}

void LoadingCtrl::onLoad(std::int32_t v, std::int32_t m) {
  auto* bar = binding() ? binding()->m_Pb_Loading : nullptr;
  if (!bar) {
    engine::Log::Error("Loading: the view has no progress bar Pb_Loading");
    return;
  }
  // After getCtrl(100), onLoad(30, -1) shows 30 of 100, while onLoad(30, 60) makes it 30 of 60.
  if (m >= 0) bar->SetMax(m);
  bar->SetValue(v);
}

void LoadingCtrl::Close() {
  // Must precede the base's Close, so that loading stops naming this panel before it closes.
  loading.Release(this);
  MainCtrl::Close();
}

double LoadingCtrl::value() const {
  return binding() && binding()->m_Pb_Loading ? binding()->m_Pb_Loading->value() : 0;
}

double LoadingCtrl::max() const {
  return binding() && binding()->m_Pb_Loading ? binding()->m_Pb_Loading->max() : 0;
}

}  // namespace ui
