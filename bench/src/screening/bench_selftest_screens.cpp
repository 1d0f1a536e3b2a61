// One whole frame (runtime step and drawing on a software surface, as the headless desktop host
// does) of each self-test's play screen at 1920x1080: the contrast grating upright and turned,
// a colour plate, the questionnaire on a hybrid picture, a plate and the dial, and the
// astigmatism test's dial page.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BootedApp.h"
#include "app/Main.h"
#include "engine/Runtime.h"
#include "gui/Controller.h"
#include "gui/GLoader.h"
#include "gui/GRoot.h"
#include "gui/Renderer.h"
#include "gui/UIPackage.h"
#include "screening/astigmatism/AstigmatismTestCtrl.h"
#include "screening/colorblindness/GameingCtrl.h"
#include "screening/contrast/GameingCtrl.h"
#include "screening/eyehealth/GameingCtrl.h"
#include "ui/CtrlManager.h"

namespace {

// Start-up, then the entry screen `name` alone on the root.
class SelfTestScreen : public benchsupport::BootedApp {
 public:
  ui::MainCtrl* OpenEntry(const std::string& name) {
    if (!Boot()) return nullptr;
    auto* entry = ui::CtrlManager::ShowPanel(nullptr, name);
    Settle();
    return entry;
  }
  // Past the opening animations.
  void Settle() {
    for (int i = 0; i < 20; ++i) Step();
  }
};

enum Shown {
  kContrastUpright,
  kContrastTurned,
  kPlate,
  kHybrid,
  kQuestionPlate,
  kQuestionDial,
  kDial
};

bool Prepare(SelfTestScreen& s, Shown shown) {
  switch (shown) {
    case kContrastUpright:
    case kContrastTurned: {
      auto* entry = s.OpenEntry("ContrastTest");
      if (!entry) return false;
      auto* play = ContrastTest::GameingCtrl::Instantiate(entry);
      // The faintest grating, at the turn asked for.
      gui::GLoader* ld = play->binding()->m_panel->m_Ld_Img;
      ld->SetURL(gui::UIPackage::GetItemURL("ContrastTest", "db_pic8"));
      ld->SetRotation(shown == kContrastTurned ? -45 : 0);
      break;
    }
    case kPlate: {
      auto* entry = s.OpenEntry("ColorBlindness");
      if (!entry) return false;
      ColorBlindness::GameingCtrl::Instantiate(entry);
      break;
    }
    case kHybrid:
    case kQuestionPlate:
    case kQuestionDial: {
      auto* entry = s.OpenEntry("EyeHealth");
      if (!entry) return false;
      auto* play = EyeHealth::GameingCtrl::Instantiate(entry);
      play->level = shown == kHybrid ? 0 : shown == kQuestionPlate ? 17 : 20;
      play->ShowQuestion();
      break;
    }
    case kDial: {
      auto* entry = dynamic_cast<screening::AstigmatismTestCtrl*>(s.OpenEntry("AstigmatismTest"));
      if (!entry) return false;
      entry->binding()->m_panel->m_step->SetSelectedIndex(screening::AstigmatismTestCtrl::kLeftEye);
      break;
    }
  }
  s.Settle();
  return true;
}

void BM_SelfTestPlayFrame(benchmark::State& state) {
  SelfTestScreen screen;
  if (!Prepare(screen, static_cast<Shown>(state.range(0)))) {
    state.SkipWithError("the screen did not open");
    return;
  }
  for (auto _ : state) screen.Step();
}
// 0 contrast upright, 1 contrast turned by 45 degrees, 2 colour plate, 3 questionnaire hybrid,
// 4 questionnaire plate, 5 questionnaire dial, 6 astigmatism dial.
BENCHMARK(BM_SelfTestPlayFrame)
    ->DenseRange(0, 6)
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
