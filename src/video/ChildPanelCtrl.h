// The sub-list "ChildPanel" of a catalogue entry, shown on the UI root over the catalogue: the
// entry's titles and a row of cards, each starting its own item through the dispatcher.
#pragma once

#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "ui/VideoBinder.h"
#include "video/VideoInfo.h"

namespace gui {
class EventContext;
class GList;
}  // namespace gui

namespace video {

class ChildPanelCtrl : public ui::Panel<ChildPanelCtrl, pkg::Video::UI_ChildPanel> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::CtrlNames::Video,
                                        .component = ui::ChildNames::ChildPanel,
                                        .inParent = false,
                                        .animType = ui::AnimType::None};
  explicit ChildPanelCtrl(VideoInfo item) : config(std::move(item)) {}

  VideoInfo config;

  void Init() override;
  void onClickItem(gui::EventContext& context);
  using Panel::Close;
  void Close(bool b) override;
  // The panel hides with the catalogue while something opened from it is shown.
  void SetEnable(bool b) override;
  gui::GList* List() const;
};

}  // namespace video
