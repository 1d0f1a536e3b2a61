// The switches and the quality level the settings screen and start-up read and write.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/StoreKeys.h"

namespace data {

class SettingMod {
 public:
  static constexpr std::string_view keyAudioSwitch = keys::kAudioSwitch;
  static constexpr std::string_view keyMusicSwitch = keys::kMusicSwitch;
  static constexpr std::string_view keyVibrateSwitch = keys::kVibrateSwitch;
  static constexpr std::string_view keyQualitySettings = keys::kQualitySettings;

  // Sound effects on.
  static bool audio();
  static void audio(bool value);
  // Music on.
  static bool musci();
  static void musci(bool value);
  static bool vibrate();
  static void vibrate(bool value);
  // Quality level; 0 also turns the full-screen blur off.
  static std::int32_t quality();
  static void quality(std::int32_t value);
};

}  // namespace data
