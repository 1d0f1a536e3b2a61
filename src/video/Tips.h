// The small confirmation dialog shown on the UI root before leaving a screen: the right button
// confirms (the answer true), the close button stays (false).
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "ui/BasicsBinder.h"
#include "ui/Panel.h"

namespace video {

class Tips : public ui::Panel<Tips, pkg::Basics::UI_Tips> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = "Basics",
                                        .component = "Tips",
                                        .inParent = false,
                                        .order = ui::PanelOrder::InitFirst,
                                        .animType = ui::AnimType::None};
  using Answer = std::function<void(bool)>;

  // With a title, both copies of the dialog show it and both close buttons read "继续观看";
  // `stereo` shows the side-by-side copy.
  explicit Tips(Answer answer, std::optional<std::string> title = std::nullopt, bool stereo = false)
      : ac(std::move(answer)), title_(std::move(title)), stereo_(stereo) {}

  Answer ac;

  void Init() override;
  void AddBtn() override;
  // Confirm: closes, then answers true.
  void Btn_Ok(gui::EventContext& context);
  // Stay: closes with the closing animation, then answers false.
  void Back() override;

  // The text of both close buttons / both confirm buttons.
  void SetLeftTitle(const std::string& text);
  void SetRightTitle(const std::string& text);

 private:
  void Answer_(bool confirmed);
  std::optional<std::string> title_;
  bool stereo_ = false;
  bool answered_ = false;
};

}  // namespace video
