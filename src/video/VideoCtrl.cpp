/*
 * Shows the catalogue as a looping row of cards and opens the entry that is clicked. ListJs fills
 * the list and connects its events; scrolling redraws the cards through UpdateCards, and the end
 * of a scroll leads to SnapToCard, which brings the nearest card to the centre. The selector page
 * is 0 while the row moves and 1 once it has settled. `snapping_` marks an animated snap in
 * progress, so that its own end event does not start another.
 */
#include "video/VideoCtrl.h"

#include <cmath>

#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/VideoPlayer.h"
#include "gui/GButton.h"
#include "gui/GList.h"
#include "gui/GLoader.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/ScreenRegistry.h"
#include "video/CardList.h"
#include "video/Carousel.h"
#include "video/ChildPanelCtrl.h"
#include "video/Help2Child.h"

namespace video {

OVISEL_SCREEN(VideoCtrl, Video);

VideoCtrl::VideoCtrl() {
  // A catalogue that was already read is reused; the files are opened only when there is none.
  VC = VideoConfig::inst();
  if (!VC) VC = &VideoConfig::Create(engine::Paths::AssetDir());
}

// Null without a binding or once the view is disposed, so callers test the result before touching
// the list.
gui::GList* VideoCtrl::List() const {
  return binding() && view_ && !view_->IsDisposed() ? binding()->m_panel->m_Lst_JS : nullptr;
}

void VideoCtrl::Init() {
  auto* p = binding()->m_panel;
  view_->SetOpaque(false);
  p->SetOpaque(false);
  ui::MainCtrl::Init();
  // Most trainings start a video from here: the player's library loads meanwhile.
  engine::VideoPlayer::Prepare();
  ListJs();
  // On a remote the side arrows turn the carousel by one card and the focus stays on the card
  // in the middle; up and down reach the close button.
  remoteFocus.keyFilter = [this](int key) { return CarouselKey(key); };
  remoteFocus.FocusOn(MiddleCard());
}

gui::GObject* VideoCtrl::MiddleCard() const {
  gui::GList* list = List();
  if (!list) return nullptr;
  gui::GObject* best = nullptr;
  double bestDistance = 0;
  for (int i = 0; i < list->numChildren(); ++i) {
    gui::GObject* item = list->GetChildAt(i);
    // Distance between the card's centre and the list's centre, in view coordinates: a 200-wide
    // card at x 440, with scroll 240 and list width 600, gives 440 - 240 + 100 - 300 = 0. On a tie
    // the earlier child is kept.
    const double d =
        std::fabs(item->x() - list->scrollPos().x + item->width() / 2 - list->width() / 2);
    if (!best || d < bestDistance) {
      best = item;
      bestDistance = d;
    }
  }
  return best;
}

bool VideoCtrl::CarouselKey(int key) {
  gui::GList* list = List();
  gui::GObject* focused = remoteFocus.Focused();
  // The key is taken only while a card itself has the focus; false reports it as not handled.
  if (!list || !focused || focused->parent() != list || list->numChildren() == 0) return false;
  if (key != input::FocusGrid::kLeft && key != input::FocusGrid::kRight) return false;
  const double step = list->GetChildAt(0)->width() + list->columnGap();
  const double by = key == input::FocusGrid::kRight ? step : -step;
  list->SetScrollPos({list->scrollPos().x + by, list->scrollPos().y}, false);
  OnScroll();
  SnapToCard(false);
  // SnapToCard returns without selecting a page when the card is already centred, so the settled
  // page is set here as well.
  SelectPage(1);
  remoteFocus.FocusOn(MiddleCard());
  return true;
}

void VideoCtrl::ListJs() {
  gui::GList* list = List();
  if (!list || !VC) return;
  LoadPictures(VC->config);
  list->itemRenderer = [this](int index, gui::GObject* item) {
    if (index < 0 || index >= static_cast<int>(VC->config.size())) return;
    const VideoInfo& entry = VC->config[static_cast<std::size_t>(index)];
    // With the pivot in the middle, the turning and scaling done by UpdateCards leave the card's
    // centre in place.
    item->SetPivot(0.5, 0.5);
    item->SetFocalLength(kCarouselFocalLength);
    if (auto* card = dynamic_cast<gui::GButton*>(item)) {
      card->SetIcon(entry.img);
      // The title carries the entry's index for onClickItem. A virtual list reuses its items, so a
      // card's position among the children does not tell which entry it shows.
      card->SetTitle(std::to_string(index));
    }
    if (auto* name = dynamic_cast<gui::GComponent*>(item)
                         ? static_cast<gui::GComponent*>(item)->GetChild("Text_Name")
                         : nullptr)
      name->SetText(entry.Title(0));
  };
  list->SetVirtualAndLoop();
  list->SetNumItems(static_cast<int>(VC->config.size()));
  // Clearing first keeps a second call of ListJs from connecting the handlers twice.
  list->onClickItem.Clear();
  list->onScroll.Clear();
  list->onScrollEnd.Clear();
  list->onClickItem.Add([this](gui::EventContext& c) { onClickItem(c); });
  list->onScroll.Add([this] { OnScroll(); });
  list->onScrollEnd.Add([this] { OnScrollEnd(); });
  // The first entry in the middle.
  const double itemWidth = list->numChildren() ? list->GetChildAt(0)->width() : 0;
  // For a 200-wide card in a 600-wide list this is 100 - 300 = -200, which puts the centre of the
  // card at x 0 in the middle.
  list->SetScrollPos({itemWidth / 2 - list->width() / 2, 0}, false);
  OnScroll();
  SelectPage(1);
}

void VideoCtrl::SelectPage(int page) {
  if (List()) binding()->m_panel->m_select->SetSelectedIndex(page);
}

void VideoCtrl::OnScroll() {
  SelectPage(0);
  UpdateCards();
}

void VideoCtrl::OnScrollEnd() {
  // An end event during a snap is ignored, as the delayed call in SnapToCard finishes it.
  // Otherwise a snap is tried, and the page is selected at once if no animation came of it.
  if (!snapping_) SnapToCard(true);
  if (!snapping_) SelectPage(1);
}

void VideoCtrl::UpdateCards() {
  gui::GList* list = List();
  if (!list) return;
  const double scroll = list->scrollPos().x;
  for (int i = 0; i < list->numChildren(); ++i) {
    gui::GObject* item = list->GetChildAt(i);
    const CardTransform t =
        CarouselTransform(static_cast<float>(scroll), static_cast<float>(list->width()),
                          static_cast<float>(item->x()), static_cast<float>(item->width()));
    item->SetRotationY(t.rotationY);
    item->SetFocalLength(kCarouselFocalLength);
    item->SetScale(t.scale, t.scale);
  }
}

void VideoCtrl::SnapToCard(bool animated) {
  gui::GList* list = List();
  if (!list || list->numChildren() == 0) return;
  const double itemWidth = list->GetChildAt(0)->width();
  const double step = itemWidth + list->columnGap();
  if (step <= 0) return;
  const double centre = list->scrollPos().x + list->width() / 2 - itemWidth / 2;
  // Rounds to the nearest card slot and converts back to a scroll position. With cards 200 wide,
  // gap 20, list 600 and scroll 300: centre 500, step 220, slot 2, target 440 + 100 - 300 = 240.
  const double target = std::round(centre / step) * step + itemWidth / 2 - list->width() / 2;
  // Less than half a unit away counts as centred; without this a settled list would snap again.
  if (std::fabs(target - list->scrollPos().x) < 0.5) return;
  // Set before scrolling, so that an end event raised inside SetScrollPos does not re-enter the
  // snap.
  snapping_ = true;
  list->SetScrollPos({target, list->scrollPos().y}, animated);
  snapping_ = animated && list->isScrolling();
  if (!snapping_) SelectPage(1);
  if (snapping_) {
    // The snap's own end: select the settled page once it is there.
    Invoke(list->scrollDuration + 0.05, [this] {
      snapping_ = false;
      UpdateCards();
      SelectPage(1);
    });
  }
}

void VideoCtrl::onClickItem(gui::EventContext& context) {
  auto* card = dynamic_cast<gui::GButton*>(context.data);
  if (!card || !VC) return;
  std::size_t index = 0;
  try {
    index = static_cast<std::size_t>(std::stoul(card->title()));
  } catch (const std::exception&) {
    return;
  }
  // stoul accepts a minus sign and wraps the value to a huge one, which this check also turns
  // away.
  if (index >= VC->config.size()) return;
  ReadConfigAction(VC->config[index]);
}

void VideoCtrl::ReadConfigAction(const VideoInfo& item) {
  if (item.type == VideoEnum::Child) {
    ChildPanelCtrl::Instantiate(this, item);
  } else {
    Help2Child::To(this, {item});
  }
}

void VideoCtrl::Close() {
  ui::MainCtrl::Close();
  Help2Child::StopPlayer();
}

void VideoCtrl::Back() {
  // The opener is noted before Close, so the choice below does not depend on what closing does to
  // `upper`. With no opener, or a different one, the hall is shown.
  ui::ParentCtrl* opener = ParentCtrl::upper.get();
  Close();
  if (opener && opener->ctrlName == ui::ChildNames::VisionUserInfo) {
    opener->SetEnable(true);
    opener->UpdateInfo();
  } else {
    ui::CtrlManager::ShowPanel(this, ui::CtrlNames::Hall);
  }
}

void VideoCtrl::SetEnable(bool b) {
  if (view_ && !view_->IsDisposed()) view_->SetVisible(b);
  ui::MainCtrl::SetEnable(b);
}

}  // namespace video
