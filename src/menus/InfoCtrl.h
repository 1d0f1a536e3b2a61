// The eye-knowledge screen "Info": a menu of six illustrated articles and the lore page, each
// opened on the UI root above every screen.
#pragma once

#include <string>

#include "ui/InfoBinder.h"
#include "ui/Screen.h"

namespace gui {
class EventContext;
}

namespace menus::Info {

class InfoCtrl : public ui::Screen<InfoCtrl, pkg::Info::UI_Info> {
 public:
  static constexpr ui::ScreenSpec kScreen{.animType = ui::AnimType::None};

  void AddBtn() override;
  void Init() override;
  // Shows or hides the view with the flag, then enables or disables the screen.
  void SetEnable(bool b) override;
  // Closes the screen and opens the hall.
  void Back() override;

  void Btn_JM(gui::EventContext& context);
  void Btn_Myopia(gui::EventContext& context);
  void Btn_Farsightedness(gui::EventContext& context);
  void Btn_Amblyopia(gui::EventContext& context);
  void Btn_Astigmatism(gui::EventContext& context);
  void Btn_Strabismus(gui::EventContext& context);
  void Btn_Lore(gui::EventContext& context);

 private:
  // Switches the opener off, then opens the article of component `component`.
  void OpenArticle(const std::string& component);
};

}  // namespace menus::Info
