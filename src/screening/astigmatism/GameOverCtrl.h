// The astigmatism test's result screen, on the UI root after the entry screen has closed: a page
// for neither eye, both, the left or the right; test again reopens the entry screen.
#pragma once

#include "screening/astigmatism/AstigmatismRules.h"
#include "ui/AstigmatismTestBinder.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"

namespace gui {
class EventContext;
}

namespace AstigmatismTest {

class GameOverCtrl : public ui::Panel<GameOverCtrl, pkg::AstigmatismTest::UI_GameOver> {
 public:
  static constexpr ui::PanelSpec kPanel{
      .package = ui::CtrlNames::AstigmatismTest,
      .component = ui::ChildNames::GameOver,
      .inParent = false,
      .owner = ui::PanelOwner::UiRoot,
      .animType = ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd | ui::AnimType::ToTopEnd};  // 98

  explicit GameOverCtrl(const EyesType& answers) : type(answers) {}
  EyesType type;

  void AddBtn() override;
  void Init() override;
  // Reopens the entry screen with this screen's opener as its opener, then closes without
  // switching the opener on.
  void Back() override;
  void Btn_Test(gui::EventContext& context);
  void Btn_More(gui::EventContext& context);
};

}  // namespace AstigmatismTest
