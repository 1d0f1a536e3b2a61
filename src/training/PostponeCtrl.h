// The Postpone training, on the UI root: three minutes of tumbling E's answered by swipes (or
// "看不清"), in one of three variants chosen by the plan item's type; then its result screen.
#pragma once

#include <vector>

#include "training/EMovement.h"
#include "training/PostponeRun.h"
#include "ui/ChildCtrl.h"
#include "video/VideoInfo.h"

namespace training {

class PostponeCtrl : public ui::ChildCtrl {
 public:
  static constexpr float magnification = 0.1f;
  static PostponeCtrl* inst;
  ~PostponeCtrl() override;

  std::vector<video::VideoInfo> videoInfo;
  PostponeRun run{0};
  EMovement movement{500};

  static PostponeCtrl* Instantiate(ui::ParentCtrl* p, std::vector<video::VideoInfo> info);
  void AddBtn() override;
  void Init() override;
  // The same variant again from the start. Buttons are hooked up afresh, never twice.
  void InitAgain();
  void UpdateMoveMaxPos();
  void Update() override;
  void LateUpdate() override;
  void GameOver();
  // Stops everything and closes, switching the plan's screen on again (RunBack) or not.
  void RunBack();
  void RunBack2();
  void Back() override;
  using ui::ChildCtrl::Close;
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
