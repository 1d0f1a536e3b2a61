/*
 * Connects two training panels to the video dispatcher by giving it one opener function for each
 * item type. An opener gets the parent controller and the video list, and creates the panel from
 * them.
 */
#include "training/TrainingScreens.h"

#include "training/PostponeCtrl.h"
#include "training/ShuttleCtrl.h"
#include "video/Help2Child.h"

namespace training {

void RegisterPlanScreens() {
  video::Help2Child::SetOpener(video::Opens::Shuttle,
                               [](ui::ParentCtrl* p, std::vector<video::VideoInfo> list) {
                                 // The list is a by-value parameter, so moving it leaves the
                                 // caller's own variable alone.
                                 ShuttleCtrl::Instantiate(p, std::move(list));
                               });
  video::Help2Child::SetOpener(video::Opens::Postpone,
                               [](ui::ParentCtrl* p, std::vector<video::VideoInfo> list) {
                                 PostponeCtrl::Instantiate(p, std::move(list));
                               });
}

}  // namespace training
