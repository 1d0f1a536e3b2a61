/*
 * Passes each setting straight to SaveData under its own key, keeping no copy in memory, so a
 * change shows at the next read. An absent or unreadable value reads as false or 0; the switches
 * start on through SaveData::Init.
 */
#include "data/SettingMod.h"

#include "data/SaveData.h"

namespace data {

bool SettingMod::audio() {
  return SaveData::GetVal<bool>(keyAudioSwitch);
}
void SettingMod::audio(bool value) {
  SaveData::SetVal(keyAudioSwitch, value);
}
bool SettingMod::musci() {
  return SaveData::GetVal<bool>(keyMusicSwitch);
}
void SettingMod::musci(bool value) {
  SaveData::SetVal(keyMusicSwitch, value);
}
bool SettingMod::vibrate() {
  return SaveData::GetVal<bool>(keyVibrateSwitch);
}
void SettingMod::vibrate(bool value) {
  SaveData::SetVal(keyVibrateSwitch, value);
}
std::int32_t SettingMod::quality() {
  return SaveData::GetVal<std::int32_t>(keyQualitySettings);
}
void SettingMod::quality(std::int32_t value) {
  SaveData::SetVal(keyQualitySettings, value);
}

}  // namespace data
