/*
 * Registers the opener the dispatcher uses to show this intro with a plan's queue, then hands that
 * same queue to the play screen on Start, or closes once a quit is confirmed.
 */
#include "training/ShuttleCtrl.h"

#include "training/ShuttleGameingCtrl.h"
#include "video/Help2Child.h"
#include "video/Tips.h"

namespace training {
namespace {

// The dispatcher opens this intro for a plan item of type Schulte.
[[maybe_unused]] const bool kOpens = [] {
  video::Help2Child::SetOpener(video::Opens::Shuttle,
                               [](ui::ParentCtrl* p, std::vector<video::VideoInfo> queue) {
                                 ShuttleCtrl::Instantiate(p, std::move(queue));
                               });
  return true;
}();

}  // namespace

void ShuttleCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  AddOnClick(binding()->m_panel->m_Btn_Start, [this](gui::EventContext& c) { Btn_Start(c); });
}

void ShuttleCtrl::Btn_Start(gui::EventContext&) {
  // Parent and queue go into locals before Close, so nothing after it reads this panel's members.
  ui::ParentCtrl* host = upper.get();
  auto queue = videoInfo;
  Close(false);
  Shuttle::GameingCtrl::Instantiate(host, std::move(queue));
}

void ShuttleCtrl::Back() {
  video::Tips::Instantiate(this, [this](bool quit) {
    if (quit) AnimClose(true);
  });
}

}  // namespace training
