// The "Update" panel of the about panel: a newer version exists; "立即更新" opens the download
// page of the web site in the browser.
#pragma once

#include "menus/VersionCheck.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/SettingBinder.h"

namespace gui {
class EventContext;
}

namespace menus {

class UpdateCtrl : public ui::Panel<UpdateCtrl, pkg::Setting::UI_Update> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::Setting,
                                        .component = ui::ChildNames::Update,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
  explicit UpdateCtrl(LatestVersion latest) : latest(std::move(latest)) {}
  LatestVersion latest;

  void AddBtn() override;
  void Init() override;
  void Btn_Update(gui::EventContext& context);
};

}  // namespace menus
