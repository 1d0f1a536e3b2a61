// The shape of the two training menus (the Not-myopia challenge and Improve eyesight): one entry
// of the training catalogue shown as a row of cards; a card starts its own item through the
// dispatcher. The entry is copied once, when the controller is made at start-up.
#pragma once

#include <cstddef>
#include <string>

#include "ui/MainCtrl.h"
#include "video/VideoInfo.h"

namespace gui {
class EventContext;
class GList;
}  // namespace gui

namespace training {

class TrainingMenuCtrl : public ui::MainCtrl {
 public:
  video::VideoInfo config;
  bool testTime = true;

  void Instantiate(const std::string& name) override;
  void Init() override;
  void onClickItem(gui::EventContext& context);
  void Close() override;
  void Back() override;
  gui::GList* List() const;

 protected:
  // Copies catalogue entry `entry` (the catalogue must have been read).
  explicit TrainingMenuCtrl(std::size_t entry);
};

}  // namespace training
