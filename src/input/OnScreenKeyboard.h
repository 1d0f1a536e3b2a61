// The on-screen keyboard of a device without a touch screen or a hardware keyboard (a TV box, a
// headset): installed on the UI root, it comes up along the bottom of the screen when a text
// input takes the focus, and its keys are reached with the remote's focus frame. Confirm on a
// key types it into that input; "删除" deletes the character before the caret; "完成" (or back)
// puts the keyboard away and gives the keys back to the screen.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/RemoteControlEffectCtrl.h"

namespace gui {
class GComponent;
class GRoot;
class GTextInput;
}  // namespace gui

namespace input {

class OnScreenKeyboard {
 public:
  OnScreenKeyboard() = default;
  ~OnScreenKeyboard();
  OnScreenKeyboard(const OnScreenKeyboard&) = delete;
  OnScreenKeyboard& operator=(const OnScreenKeyboard&) = delete;

  // Comes up whenever a text input of `root` takes the focus (the root's text input hook is
  // chained, so the host still hears of it). Uninstall before the root goes.
  void Install(gui::GRoot& root);
  void Uninstall();

  // Shows the keyboard for `target`; Hide puts it away.
  void Show(gui::GTextInput& target);
  void Hide();
  bool IsShown() const { return panel_ != nullptr; }

  // A key's action: a character to type, or "删除" / "完成".
  void Press(const std::string& key);

  gui::GComponent* panel() const { return panel_.get(); }
  gui::GTextInput* target() const;
  RemoteControlEffectCtrl& focus() { return focus_; }

  static constexpr const char* kDelete = "删除";
  static constexpr const char* kDone = "完成";
  // The keys, row by row.
  static const std::vector<std::vector<std::string>>& Rows();

 private:
  gui::GRoot* root_ = nullptr;
  std::function<void(bool)> chained_;
  std::shared_ptr<gui::GComponent> panel_;
  std::weak_ptr<gui::GObject> target_;
  RemoteControlEffectCtrl focus_;
};

}  // namespace input
