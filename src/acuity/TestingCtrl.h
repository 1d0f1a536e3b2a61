// The testing panel "Testing": one optotype at a time at the physical size of its chart line,
// answered by a swipe the way it opens (or the can't-see button), right eye first. The procedure
// itself is TestingProcedure's; this panel shows it and forwards the answers.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "acuity/TestingInfo.h"
#include "acuity/TestingProcedure.h"
#include "input/RemoteControlEffectCtrl.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/VisionTestBinder.h"

namespace engine {
class Input;
}

namespace gui {
class EventContext;
class GObject;
}  // namespace gui

namespace acuity {

class TestingCtrl : public ui::Panel<TestingCtrl, pkg::VisionTest::UI_Testing> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::VisionTest,
                                        .component = ui::ChildNames::Testing,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
  // Where the optotypes' directions come from (the program's generator; tests seed their own).
  static DirectionRandom random;

  // Carries the set-up answers.
  explicit TestingCtrl(const TestingInfo& info);

  // Btn_Ok and Btn_CantSee.
  void AddBtn() override;
  // Texts of the set-up answers, the optotype picture, the swipe handler.
  void Init() override;
  // Shows again what the panel covered before the closing animation starts.
  void AnimClose(bool b) override;
  using Panel::Close;
  void Close(bool b) override;
  // Looks for a swipe every frame while the panel is switched on.
  void Update() override;

  // Next instruction page: the eye under test starts at line 0.
  void Btn_Ok(gui::EventContext& context);
  // An answer that matches no direction.
  void Btn_CantSee(gui::EventContext& context);
  // Scores an answered direction (0..7, or -1 for "can't see") and shows what follows.
  void CheckVisionTest(int direction);

  // The keyboard of a device without a remote: the arrows answer as the swipes of the same
  // direction do and space is "can't see" (or the next page while no eye is under test), so a
  // child a metre or more away answers without touching the screen. True when a key was taken.
  bool AnswerKeyboard(const engine::Input& in);

  // A remote's key: on a TV box the arrows answer the optotype's direction and confirm is
  // "can't see" (or the next page while no eye is under test); true when the key is taken.
  bool AnswerKey(int key);

  const TestingProcedure& procedure() const { return *procedure_; }
  // The remote-control focus over Btn_Ok and Btn_CantSee on a headset or a TV box.
  input::RemoteControlEffectCtrl focus;
  const TestingInfo& info() const { return procedure_->Info(); }

 private:
  // Size, rotation and degree text of the optotype on screen.
  void ShowLine();
  // The answering hints: the keys instead of the swipes from 1 m on.
  void ShowAnswerHints();
  // The process page and the tips line of the eye the page belongs to.
  void ShowProgress();
  // A tick or a cross beside the optotype for a moment after a counted answer, with the button
  // sound; what the procedure shows next and when is unchanged.
  void ShowAnswerMark(bool right);

  // The panel is opaque and fills the window: once it has opened, the panels it covers are not
  // drawn (a software-rendered frame would spend most of its time on them).
  void CoverBelow();
  void UncoverBelow();

  static constexpr double kAnswerMarkSeconds = 0.6;
  static constexpr const char* kAnswerRightItem = "answer_right";
  static constexpr const char* kAnswerWrongItem = "answer_wrong";
  static constexpr const char* kAnswerSound = "ui://VisionTest/answer";
  std::optional<TestingProcedure> procedure_;
  std::vector<std::weak_ptr<gui::GObject>> covered_;
};

}  // namespace acuity
