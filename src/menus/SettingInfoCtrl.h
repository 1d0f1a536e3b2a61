// The settings screen's "about" panel: the program's version, the check for updates against the
// web site, and the user agreement and privacy policy pages.
#pragma once

#include <optional>

#include "menus/VersionCheck.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/SettingBinder.h"

namespace gui {
class EventContext;
}

namespace menus::Setting {

class InfoCtrl : public ui::Panel<InfoCtrl, pkg::Setting::UI_Info> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::Setting,
                                        .component = ui::ChildNames::Info,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};

  void AddBtn() override;
  void Init() override;

  // Asks the web site for the latest version; the answer arrives on a later frame.
  void Btn_Update(gui::EventContext& context);
  void Btn_Agreement(gui::EventContext& context);
  void Btn_Private(gui::EventContext& context);

  // What the site answered (none: nothing, or not a version file).
  void ShowVerdict(const std::optional<LatestVersion>& latest);

 private:
  bool checking_ = false;
};

}  // namespace menus::Setting
