// The application's one video player, an object of the start-up scene: every video screen plays
// through it, and the catalogue screens stop it when they close. Its picture is shown by the
// loaders of the "VideoPlay" package that name "video://main".
#pragma once

#include <memory>

#include "engine/VideoPlayer.h"

namespace video {

class VideoPlayerComponent {
 public:
  static inline VideoPlayerComponent* inst = nullptr;
  // The platform player it carries.
  static inline engine::VideoPlayer* vp = nullptr;
  // Whether playback should run: set when a video is started or resumed, cleared on pause.
  static inline bool isPlay = false;

  VideoPlayerComponent();
  ~VideoPlayerComponent();
  VideoPlayerComponent(const VideoPlayerComponent&) = delete;
  VideoPlayerComponent& operator=(const VideoPlayerComponent&) = delete;

  // Stops the shared player (nothing when there is none).
  static void Stop();

 private:
  engine::VideoPlayer player_{"main"};
};

}  // namespace video
