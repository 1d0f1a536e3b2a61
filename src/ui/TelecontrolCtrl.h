// The common base of every screen and child panel: the opening set-up with its 0.5 s input lock,
// the opening and closing animations chosen by animType, the blur reduction, the close button
// hookup and the swipe recognizer that direction-answering screens call every frame.
#pragma once

#include <cstdint>
#include <functional>

#include "input/GestureRecognizer.h"
#include "input/RemoteControlEffectCtrl.h"
#include "ui/AnimType.h"
#include "ui/ParentCtrl.h"

namespace gui {
class GComponent;
class GObject;
class EventContext;
}  // namespace gui

namespace ui {

class TelecontrolCtrl : public ParentCtrl {
 public:
  // The opening animations and the opening lock last this long; the closing animations this.
  static constexpr double kOpenSeconds = 0.5;
  static constexpr double kCloseSeconds = 0.45;
  // The blur radius the blur reduction starts from (and the start-up sets).
  static constexpr float kFullBlurRadius = 800;

  // Opening and closing animations, AnimType flags. Screens set theirs in Init before the
  // common set-up.
  std::int32_t animType = AnimType::SizeStart | AnimType::SizeEnd;
  // The view's child "panel": what the size animations scale and what holds "btn_close".
  gui::GComponent* m_panel = nullptr;
  // A focus frame and its position; this class keeps no focus.
  gui::GObject* m_Light = nullptr;
  std::int32_t btnPosIndex = 0;
  // False while the screen opens, closes or is closed.
  bool buttonSelfControl = true;
  // Held false by other screens that show something over this one.
  bool buttonPubControl = true;

  // Screens that read keys every frame ignore them while this is false.
  bool buttonSwitch() const { return buttonSelfControl && buttonPubControl; }
  bool ButtonControl() const { return buttonSelfControl; }
  void SetButtonSwitch(bool b) { buttonPubControl = b; }

  void Close() override;
  // The common set-up every screen calls from its own Init.
  void Init() override;
  virtual void SetLight(bool b);
  // Where to go when the screen is left; by default only a warning.
  virtual void Back();
  // Unhooks the buttons and plays the closing animations; with `b`, closes when they end.
  virtual void AnimClose(bool b);
  void UpdateLightPos() {}

  // Stops every animation whose target is this controller.
  void CleanAnim();
  // The handler of the panel's "btn_close".
  void Btn_Close(gui::EventContext& context);
  // Takes the blur from full to none over 0.5 s (nothing while the blur effect is disabled).
  void GaussianBlurReduction();

  // On a remote-driven device every screen and panel gets live focus rows from its set-up
  // (what it shows that can be clicked, as it stands on the screen); back calls Back. A screen
  // with fixed rows of its own opens them on its panel, which replaces these. A screen that
  // reads some keys itself sets remoteFocus.keyFilter in its Init.
  input::RemoteControlEffectCtrl remoteFocus;
  // On a TV box the remote's arrows answer as swipes of their direction (to GH) while `when`
  // holds, for screens answered by direction; otherwise they move the focus. Called after the
  // common set-up.
  void ArrowsAnswerAsSwipes(std::function<bool()> when);

  // Swipe recognition, once per frame; handlers of GH get the direction.
  void GestureOnClick(bool allD);
  input::GestureRecognizer gesture;
  input::GestureEvent& GH = gesture.GH;

 protected:
  // Plays the closing animations the flags ask for, after unhooking the buttons.
  void PlayCloseAnimations();
};

}  // namespace ui
