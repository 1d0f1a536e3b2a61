// The sub-list "ChildPanel" of a catalogue entry, shown on the UI root over the catalogue: the
// entry's titles and a row of cards, each starting its own item through the dispatcher.
#pragma once

#include "ui/ChildCtrl.h"
#include "video/VideoInfo.h"

namespace gui {
class EventContext;
class GList;
}  // namespace gui

namespace video {

class ChildPanelCtrl : public ui::ChildCtrl {
 public:
  static ChildPanelCtrl* inst;
  ~ChildPanelCtrl() override;

  VideoInfo config;

  static ChildPanelCtrl* Instantiate(ui::ParentCtrl* parent, const VideoInfo& item);
  void Init() override;
  void onClickItem(gui::EventContext& context);
  using ui::ChildCtrl::Close;
  void Close(bool b) override;
  void Back() override;
  // The panel hides with the catalogue while something opened from it is shown.
  void SetEnable(bool b) override;
  gui::GList* List() const;
};

}  // namespace video
