// The training catalogue "Video": the catalogue's entries as a looping carousel of posters that
// turn away in perspective from the centred one. A click opens an entry's sub-list or starts the
// entry through the dispatcher.
#pragma once

#include <string>

#include "ui/Screen.h"
#include "ui/VideoBinder.h"
#include "video/VideoConfig.h"

namespace gui {
class GList;
class EventContext;
}  // namespace gui

namespace video {

class VideoCtrl : public ui::Screen<VideoCtrl, pkg::Video::UI_Video> {
 public:
  // Binds nothing of its own.
  static constexpr ui::ScreenSpec kScreen{.animType = ui::AnimType::None};
  VideoConfig* VC = nullptr;

  // Reads the catalogue of the run when the controller is made at start-up. Throws
  // CatalogueError (file and item named) for a broken catalogue: start-up stops there.
  VideoCtrl();

  void AddBtn() override {}
  void Init() override;
  // Builds the carousel: one logical card per entry, looping, the first entry centred.
  void ListJs();
  void onClickItem(gui::EventContext& context);
  void ReadConfigAction(const VideoInfo& item);
  void Close() override;
  void Back() override;
  // The catalogue disappears while a panel opened from it is shown.
  void SetEnable(bool b) override;

  // Turns and sizes every card by its distance from the centre.
  void UpdateCards();
  // Scrolls the nearest card to the centre.
  void SnapToCard(bool animated);
  gui::GList* List() const;
  // The card nearest the middle of the carousel, and a remote's side arrow turning it.
  gui::GObject* MiddleCard() const;
  bool CarouselKey(int key);

 private:
  void OnScroll();
  void OnScrollEnd();
  void SelectPage(int page);
  bool snapping_ = false;
};

}  // namespace video
