// The testing panel in the booted application, headless at 1920x1080: one whole frame (runtime
// step and drawing on a software surface), and the frame in which a swipe completes, which must
// already show the next optotype.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BootedApp.h"
#include "acuity/GlassesCtrl.h"
#include "acuity/OtherSettingCtrl.h"
#include "acuity/SelectTypeCtrl.h"
#include "acuity/TestingCtrl.h"
#include "acuity/VisionTestCtrl.h"
#include "app/Main.h"
#include "data/UserInfoMod.h"
#include "engine/Runtime.h"
#include "gui/GLoader.h"
#include "gui/GRoot.h"
#include "gui/Renderer.h"
#include "ui/CtrlManager.h"

namespace {

constexpr int kHeight = 1080;

// The application booted to the testing panel's first optotype.
class TestingPanel : public benchsupport::BootedApp {
 public:
  explicit TestingPanel(int ydpi = 96) : BootedApp(1920, kHeight, ydpi) {}

  // Start-up, one vision user, the hall and the test's panels up to the first optotype.
  bool Open() {
    if (!Boot()) return false;
    data::UserInfoLst users;
    users.index = 0;
    users.users.emplace_back();
    data::UserInfoMod::userInfoList(users);
    auto* hall = ui::CtrlManager::ShowPanel(nullptr, "Hall");
    vision = dynamic_cast<acuity::VisionTestCtrl*>(ui::CtrlManager::ShowPanel(hall, "VisionTest"));
    if (!vision) return false;
    ui::CtrlManager::ClosePanel("Hall");
    for (int i = 0; i < 20; ++i) Step();
    return StartTest();
  }

  bool StartTest() {
    if (acuity::SelectTypeCtrl::inst) acuity::SelectTypeCtrl::inst->Close(true);
    auto* select = acuity::SelectTypeCtrl::Instantiate(vision);
    auto* glasses = acuity::GlassesCtrl::Instantiate(select, acuity::modeE::E);
    auto* other =
        acuity::OtherSettingCtrl::Instantiate(glasses, acuity::modeE::E, acuity::glassesE::Y);
    acuity::TestingInfo info;
    info.distance = acuity::distanceE::D3;
    testing = acuity::TestingCtrl::Instantiate(other, info);
    gui::EventContext context;
    testing->Btn_Ok(context);
    for (int i = 0; i < 20; ++i) Step();
    return testing->procedure().EyeUnderTest();
  }

  // Window pixels (y down) into the engine's pointer (y up) and the toolkit.
  void Pointer(double x, double y, bool down, bool move) {
    auto& input = engine::Runtime::Get().input();
    if (move) {
      input.FeedPointerMove(static_cast<float>(x), static_cast<float>(kHeight - y));
    } else {
      input.FeedPointer(static_cast<float>(x), static_cast<float>(kHeight - y), down);
    }
    root->HandlePointer(x, y, down);
  }

  acuity::VisionTestCtrl* vision = nullptr;
  acuity::TestingCtrl* testing = nullptr;
};

void BM_TestingPanelFrame(benchmark::State& state) {
  TestingPanel panel(static_cast<int>(state.range(0)));
  if (!panel.Open()) {
    state.SkipWithError("the testing panel did not open");
    return;
  }
  // The largest optotype (line 0 at 3 m), turned as it is first shown, and again upright.
  auto* optotype = panel.testing->view()->GetChildByPath("panel/Ld_Test");
  if (state.range(1) >= 0) optotype->SetRotation(static_cast<double>(state.range(1)));
  state.counters["side_px"] = optotype->width();
  // The turn shown: drawn into the optotype's picture unless the loader is turned here.
  auto* loader = dynamic_cast<gui::GLoader*>(optotype);
  state.counters["rotation"] = optotype->rotation() + (loader ? loader->pictureRotation() : 0);
  for (auto _ : state) panel.Step();
}
// Arguments: the display's dpi (96 is the headless host's), the optotype's rotation (-1: as drawn).
BENCHMARK(BM_TestingPanelFrame)
    ->Args({96, -1})
    ->Args({96, 90})
    ->Args({326, 0})
    ->Args({326, 90})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(0.3)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

// Each iteration is a correct swipe: pressed in one frame (untimed), then the frame in which the
// pointer has travelled past the threshold. That frame must answer, turn and resize the optotype
// and draw it; `late` counts swipes whose next optotype was not on screen by the end of it.
void BM_SwipeToNextOptotype(benchmark::State& state) {
  TestingPanel panel;
  if (!panel.Open()) {
    state.SkipWithError("the testing panel did not open");
    return;
  }
  static const double way[][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
  long late = 0;
  for (auto _ : state) {
    state.PauseTiming();
    if (panel.testing->procedure().TestVision() >= 12 && !panel.StartTest()) {
      state.SkipWithError("the test did not restart");
      return;
    }
    const auto& procedure = panel.testing->procedure();
    const int line = procedure.TestVision();
    const int shown = procedure.TestAngle();
    auto* optotype =
        dynamic_cast<gui::GLoader*>(panel.testing->view()->GetChildByPath("panel/Ld_Test"));
    const double width = optotype->width();
    const double x = 960, y = 270;
    panel.Pointer(x, y, true, false);
    panel.Step();
    panel.Pointer(x + way[shown][0] * 40, y + way[shown][1] * 40, true, true);
    state.ResumeTiming();

    panel.Step();

    state.PauseTiming();
    if (procedure.TestVision() != line + 1 || optotype->width() == width) ++late;
    panel.Pointer(x + way[shown][0] * 40, y + way[shown][1] * 40, false, false);
    panel.Step();
    state.ResumeTiming();
  }
  state.counters["late"] = static_cast<double>(late);
}
BENCHMARK(BM_SwipeToNextOptotype)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
