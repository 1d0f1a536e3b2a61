/*
 * Publishes one engine player through static pointers and plugs the video screens into Help2Child,
 * so the dispatcher can open them through callbacks. Construction must come before any screen that
 * wants to play; until then vp is null.
 */
#include "video/VideoPlayerComponent.h"

#include "video/Help2Child.h"
#include "video/Video0Ctrl.h"
#include "video/Video1Ctrl.h"
#include "video/Video2Ctrl.h"
#include "video/Video3Ctrl.h"
#include "video/Video4Ctrl.h"
#include "video/Video5Ctrl.h"
#include "video/VideoPlayCtrl.h"

namespace video {

VideoPlayerComponent::VideoPlayerComponent() {
  inst = this;
  vp = &player_;
  Help2Child::SetPlayerStop(&VideoPlayerComponent::Stop);
  // The dispatcher opens the player for flat and stereo videos, the lessons for their types.
  Help2Child::SetOpener(Opens::Player, [](ui::ParentCtrl* parent, std::vector<VideoInfo> queue) {
    VideoPlayCtrl::Instantiate(parent, std::move(queue));
  });
  Help2Child::SetOpener(Opens::Lesson, [](ui::ParentCtrl* parent, std::vector<VideoInfo> queue) {
    // The type is read before the queue is moved into a screen. The queue must not be empty, and a
    // type whose lesson number is outside 0 to 5 opens nothing.
    switch (LessonOf(queue.front().type)) {
      case 0:
        Video0Ctrl::Instantiate(parent, std::move(queue));
        break;
      case 1:
        Video1Ctrl::Instantiate(parent, std::move(queue));
        break;
      case 2:
        Video2Ctrl::Instantiate(parent, std::move(queue));
        break;
      case 3:
        Video3Ctrl::Instantiate(parent, std::move(queue));
        break;
      case 4:
        Video4Ctrl::Instantiate(parent, std::move(queue));
        break;
      case 5:
        Video5Ctrl::Instantiate(parent, std::move(queue));
        break;
      default:
        break;
    }
  });
}

VideoPlayerComponent::~VideoPlayerComponent() {
  // If a newer component has taken over the statics, destroying the older one leaves them alone.
  if (inst != this) return;
  Help2Child::SetPlayerStop({});
  inst = nullptr;
  vp = nullptr;
  isPlay = false;
}

void VideoPlayerComponent::Stop() {
  if (vp) vp->Stop();
}

}  // namespace video
