// The small confirmation dialog shown on the UI root before leaving a screen: the right button
// confirms (the answer true), the close button stays (false).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/ChildCtrl.h"

namespace video {

class Tips : public ui::ChildCtrl {
 public:
  using Answer = std::function<void(bool)>;

  // The dialog shown last; none once it has closed.
  static Tips* inst;
  ~Tips() override;

  Answer ac;

  // Opens the dialog over `parent`. With a title, both copies of the dialog show it and both
  // close buttons read "继续观看"; `stereo` shows the side-by-side copy.
  static Tips* Instantiate(ui::ParentCtrl* parent, Answer ac,
                           std::optional<std::string> title = std::nullopt, bool stereo = false);

  void Init(const std::optional<std::string>& title, bool stereo);
  using ui::ChildCtrl::Init;
  // Confirm: closes, then answers true.
  void Btn_Ok(gui::EventContext& context);
  // Stay: closes with the closing animation, then answers false.
  void Back() override;
  using ui::ChildCtrl::Close;
  void Close(bool b) override;

  // The text of both close buttons / both confirm buttons.
  void SetLeftTitle(const std::string& text);
  void SetRightTitle(const std::string& text);

 private:
  void Answer_(bool confirmed);
  bool answered_ = false;
};

}  // namespace video
