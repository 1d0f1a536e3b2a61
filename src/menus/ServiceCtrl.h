// The customer-service panel: the service's WeChat ID and QQ number from the settings, each
// copied to the device's clipboard by its button.
#pragma once

#include <string>

#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/SettingBinder.h"

namespace gui {
class EventContext;
}

namespace menus {

class ServiceCtrl : public ui::Panel<ServiceCtrl, pkg::Setting::UI_Service> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::Setting,
                                        .component = ui::ChildNames::Service,
                                        .animType = ui::AnimType::SizeInSizeAlphaOut};
  static constexpr const char* kCopied = "已复制到剪贴板";
  static constexpr const char* kNotSet = "客服账号尚未设置";

  void AddBtn() override;
  void Init() override;
  void Btn_CopyWX(gui::EventContext& context);
  void Btn_CopyQQ(gui::EventContext& context);

 private:
  static void Copy(const std::string& text);
};

}  // namespace menus
