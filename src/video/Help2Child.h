// The dispatcher of training plans: looks at the first item of a play queue and opens the screen
// for its type with the whole queue. Every screen it opens plays its first item and, when done,
// hands the rest of the queue back here.
#pragma once

#include <functional>
#include <vector>

#include "video/Dispatch.h"
#include "video/VideoInfo.h"

namespace ui {
class ParentCtrl;
}

namespace video {

class Help2Child {
 public:
  // Opens the screen for `list` (never empty) over `parent`.
  using Opener = std::function<void(ui::ParentCtrl* parent, std::vector<VideoInfo> list)>;

  // The screens register what opens them: the video player, the lessons, Postpone and Shuttle.
  static void SetOpener(Opens target, Opener opener);
  static bool HasOpener(Opens target);
  // The opener registered for `target` (none when there is none).
  static Opener GetOpener(Opens target);
  static void ResetOpeners();

  // Opens the first item's screen with `list` over `parent`. A queue that opens nothing (empty,
  // a sub-list or a placeholder first) switches `parent` on again, so that a screen that closed
  // itself to hand on the queue does not leave the screen under it frozen. A type whose screens
  // are not part of this build shows "暂未开放" and does the same.
  static void To(ui::ParentCtrl* parent, std::vector<VideoInfo> list);

  // The shared video player's stop, which the catalogue screens call when they close; the player
  // registers it.
  static void SetPlayerStop(std::function<void()> stop);
  static void StopPlayer();

  // The rest of a queue after its first item.
  static std::vector<VideoInfo> Rest(const std::vector<VideoInfo>& list);
};

}  // namespace video
