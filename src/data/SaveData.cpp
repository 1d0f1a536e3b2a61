/*
 * Turns typed values into text, encrypts the text and files it in the player preferences, and
 * reverses these steps on reading. Writes pass through WriteText, which checks the old value, and
 * then Store, which encrypts; reads pass through ReadText and then one of the parsers or the JSON
 * reader. A value that fails either step of reading ends in KeepUnreadable, which copies it aside.
 * The stored key serves both as the preference name and as the key argument of the encryption, so
 * a value copied to another name does not simply decrypt there.
 */
#include "data/SaveData.h"

#include "data/AES.h"
#include "data/Base64.h"
#include "data/PrivateMod.h"
#include "data/Records.h"
#include "data/SettingMod.h"
#include "data/UserTestInfoMod.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"

namespace data {
namespace {

engine::PlayerPrefs& Prefs() {
  return engine::PlayerPrefs::Current();
}

// The whole text must be the number: "12" parses, while "12x", " 12", an empty text and a value
// out of range for T give nothing.
template <class T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  const char* end = text.data() + text.size();
  auto result = std::from_chars(text.data(), end, value);
  if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

}  // namespace

std::string SaveData::StoredKey(std::string_view key) {
  return Base64::Encode(key);
}

std::string SaveData::BackupKey(std::string_view key, int n) {
  return std::string(key) + "#unreadable." + std::to_string(n);
}

// Tests presence only, so a value that can no longer be read still counts as present.
bool SaveData::HasKey(std::string_view key) {
  return Prefs().HasKey(StoredKey(key));
}

void SaveData::DeleteKey(std::string_view key) {
  Prefs().DeleteKey(StoredKey(key));
}

void SaveData::SetVal(std::string_view key, bool value) {
  WriteText(key, value ? "1" : "0");
}

void SaveData::SetVal(std::string_view key, std::int32_t value) {
  WriteText(key, std::to_string(value));
}

void SaveData::SetVal(std::string_view key, float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  // to_chars writes no terminator, so the length comes from the end pointer.
  WriteText(key, std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)));
}

void SaveData::SetVal(std::string_view key, const std::string& value) {
  WriteText(key, value);
}

std::optional<std::string> SaveData::ReadText(std::string_view key) {
  const std::string storedKey = StoredKey(key);
  if (!Prefs().HasKey(storedKey)) return std::nullopt;
  auto text = AES::AesDecryptor_Base64(Prefs().GetString(storedKey), storedKey);
  if (!text) {
    engine::Log::Error("SaveData: the stored value of \"" + std::string(key) +
                       "\" does not decrypt; it reads as empty");
    KeepUnreadable(key);
  }
  return text;
}

void SaveData::WriteText(std::string_view key, std::string_view text) {
  const std::string storedKey = StoredKey(key);
  if (Prefs().HasKey(storedKey)) {
    // A value that no longer decrypts is kept before it is replaced. Decrypting is cheap next to
    // losing a family's history to one damaged byte.
    if (!AES::Decrypts(Prefs().GetString(storedKey), storedKey)) KeepUnreadable(key);
  }
  Store(key, text);
}

void SaveData::Store(std::string_view key, std::string_view text) {
  const std::string storedKey = StoredKey(key);
  auto cipher = AES::Encryptor_Base64(text, storedKey);
  // The previous value stays in place when encryption fails.
  if (!cipher) {
    engine::Log::Error("SaveData: the value of \"" + std::string(key) + "\" was not stored");
    return;
  }
  Prefs().SetString(storedKey, *cipher);
}

// Tries backup numbers from 1 until one is free or already holds the same text, so repeated reads
// of one damaged value make one copy. The copy is the old stored text encrypted once more under
// the backup's own key; recovering it means undoing that layer first.
void SaveData::KeepUnreadable(std::string_view key) {
  const std::string old = Prefs().GetString(StoredKey(key));
  for (int n = 1;; ++n) {
    const std::string backupKey = BackupKey(key, n);
    const std::string backupStored = StoredKey(backupKey);
    if (!Prefs().HasKey(backupStored)) {
      // Store is used instead of WriteText because the slot is known to be free and needs no check
      // of an old value.
      Store(backupKey, old);
      engine::Log::Error("SaveData: the unreadable value of \"" + std::string(key) +
                         "\" is kept under \"" + backupKey + "\"");
      return;
    }
    auto kept = AES::AesDecryptor_Base64(Prefs().GetString(backupStored), backupStored);
    if (kept && *kept == old) return;
  }
}

void SaveData::ReportUndecodable(std::string_view key, std::string_view type,
                                 std::string_view reason) {
  engine::Log::Error("SaveData: the stored value of \"" + std::string(key) + "\" is not a " +
                     std::string(type) + " (" + std::string(reason) + "); it reads as empty");
  KeepUnreadable(key);
}

std::optional<bool> SaveData::ParseBool(std::string_view text) {
  auto number = ParseInt(text);
  if (!number) return std::nullopt;
  // "1" is true, "0" and "2" are false, and "true" is no integer and gives nothing.
  return *number == 1;
}

std::optional<std::int32_t> SaveData::ParseInt(std::string_view text) {
  return ParseNumber<std::int32_t>(text);
}

std::optional<float> SaveData::ParseFloat(std::string_view text) {
  return ParseNumber<float>(text);
}

// Must run before the settings are first read, since an absent switch reads as false. Values
// already present are left alone, even unreadable ones.
void SaveData::Init() {
  SetDefaultInfo(SettingMod::keyAudioSwitch, true);
  SetDefaultInfo(SettingMod::keyMusicSwitch, true);
  SetDefaultInfo(SettingMod::keyVibrateSwitch, true);
  SetDefaultInfo(SettingMod::keyQualitySettings, std::int32_t{0});
  SetDefaultInfo(PrivateMod::keyPrivateSwitch, true);
  SetDefaultInfo(UserTestInfoMod::keyUserTestInfo, UserTestInfoArray{});
}

}  // namespace data
