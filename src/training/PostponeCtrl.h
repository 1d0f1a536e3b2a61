// The Postpone training, on the UI root: three minutes of tumbling E's answered by swipes (or
// "看不清"), in one of three variants chosen by the plan item's type; then its result screen.
#pragma once

#include <vector>

#include "screening/shell/GameShell.h"
#include "training/EMovement.h"
#include "training/PostponeRun.h"
#include "ui/CtrlNames.h"
#include "ui/PostponeBinder.h"
#include "video/VideoInfo.h"

namespace training {

class PostponeCtrl : public screening::GamePlay<PostponeCtrl, pkg::Postpone::UI_Postpone> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::ChildNames::Postpone,
                                        .component = ui::ChildNames::Postpone,
                                        .inParent = false,
                                        .animType = ui::AnimType::None};
  static constexpr float magnification = 0.1f;
  // The variant is the first plan item's type.
  explicit PostponeCtrl(std::vector<video::VideoInfo> info);

  std::vector<video::VideoInfo> videoInfo;
  PostponeRun run{0};
  EMovement movement{500};
  void AddBtn() override;
  void Init() override;
  // The same variant again from the start. Buttons are hooked up afresh, never twice.
  void InitAgain();
  void UpdateMoveMaxPos();
  void Update() override;
  void LateUpdate() override;
  // The time is up: the result screen opens over this one, which stays beneath it.
  void GameOver();
  // Stops everything and closes, switching the plan's screen on again (RunBack) or not.
  void RunBack();
  void RunBack2();
  void Back() override;
  using GamePlay::Close;
  void Close(bool b) override;
  // Where the E stands (its centre) and its size now.
  gui::GObject* E() const;

 private:
  void Show();
  void Feedback(bool right);
  void StartClock();
  void StopPulse();
  bool asking_ = false;
};

}  // namespace training
