// The sound player: one-shot effects from UI package sound items, and one background source for
// narration and music (play with or without looping, pause, stop).
#pragma once

#include <string>

namespace ui {

class AudioHelper {
 public:
  // Becomes `inst`.
  AudioHelper();
  ~AudioHelper();
  AudioHelper(const AudioHelper&) = delete;
  AudioHelper& operator=(const AudioHelper&) = delete;
  static AudioHelper* inst;

  // `str` is a sound item's address ("ui://Package/item"); anything else plays nothing.
  static void GPlayOneShotSound(const std::string& str);
  // The addressed sound becomes the background clip and plays from its start.
  static void PlayBGM(const std::string& str, bool loop);
  static void PauseBGM(bool pause);
  static void StopBGM();
};

}  // namespace ui
