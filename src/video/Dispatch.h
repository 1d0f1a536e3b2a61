// What the dispatcher opens for each item type: the table behind Help2Child::To, kept apart from
// the screens so that it can be read and tested on its own.
#pragma once

#include "video/VideoInfo.h"

namespace video {

enum class Opens {
  Player,    // the video player, flat (D2) or stereo (D3)
  Postpone,  // the Postpone training, one of its three variants
  Shuttle,   // the Shuttle game
  Lesson,    // one of the six lesson screens
  Nothing,   // a sub-list (opened by the catalogue itself) or a placeholder
};

Opens OpensFor(VideoEnum type);

// The lesson number 0..5 of Video0..Video5; -1 for any other type.
int LessonOf(VideoEnum type);
// The Postpone variant 0..2 of Postpone0..Postpone2; -1 for any other type.
int PostponeVariantOf(VideoEnum type);

}  // namespace video
