// The application's only door to the device's preference store: values filed under the Base64 of
// their logical key, encrypted with a key derived from it, with typed access on top.
//
// A stored value that no longer decrypts or decodes (a damaged file, a store written under
// another key) is logged as an error and read as nothing, so the screen shows its empty state;
// its stored text is kept under a backup key before anything replaces it, so that nothing already
// stored is lost.
#pragma once

#include <charconv>
#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "data/Json.h"

namespace data {

// The types stored as JSON rather than by one of the plain text forms.
template <class T>
concept StoredRecord = JsonStored<T> && !std::same_as<T, bool> && !std::same_as<T, std::int32_t> &&
                       !std::same_as<T, float> && !std::same_as<T, std::string>;

class SaveData {
 public:
  static bool HasKey(std::string_view key);
  static void DeleteKey(std::string_view key);

  // Each stores the value's text form, encrypted, replacing what was there: "1"/"0", decimal,
  // the float's shortest round-trip text, the string itself, or the record's JSON.
  static void SetVal(std::string_view key, bool value);
  static void SetVal(std::string_view key, std::int32_t value);
  static void SetVal(std::string_view key, float value);
  static void SetVal(std::string_view key, const std::string& value);
  // A null pointer stores "".
  static void SetVal(std::string_view key, const char* value) {
    SetVal(key, value ? std::string(value) : std::string());
  }
  template <StoredRecord T>
  static void SetVal(std::string_view key, const T& value) {
    WriteText(key, ToJson(value));
  }

  // The stored value, or nothing when the key is absent or its value cannot be read as a T
  // (which is logged as an error). A boolean is true exactly when its text is the integer 1.
  template <class T>
  static std::optional<T> TryGetVal(std::string_view key);
  // The stored value, or T's empty value (false, 0, "", a default record) when TryGetVal gives
  // nothing.
  template <class T>
  static T GetVal(std::string_view key) {
    auto value = TryGetVal<T>(key);
    return value ? std::move(*value) : T{};
  }

  // Stores `value` only when the key is absent.
  template <class T>
  static void SetDefaultInfo(std::string_view key, const T& value) {
    if (HasKey(key)) return;
    SetVal(key, value);
  }

  // Writes the application's defaults where they are absent: the three switches on, quality 0,
  // the privacy panel still to be shown, and ten absent training records.
  static void Init();

  // The key under which a value is filed: Base64 of the logical key.
  static std::string StoredKey(std::string_view key);
  // The logical key of the n-th (from 1) kept copy of an unreadable stored text of `key`.
  static std::string BackupKey(std::string_view key, int n);

  // The decrypted text form under `key`; nothing when absent or undecryptable (logged, kept).
  static std::optional<std::string> ReadText(std::string_view key);
  // Encrypts and stores a text form, keeping an undecryptable old value first.
  static void WriteText(std::string_view key, std::string_view text);

 private:
  template <class T>
  static constexpr std::string_view TypeLabel() {
    if constexpr (std::same_as<T, bool>) return "boolean";
    if constexpr (std::same_as<T, std::int32_t>) return "32-bit integer";
    if constexpr (std::same_as<T, float>) return "float";
    return "record of its type";
  }
  static std::optional<bool> ParseBool(std::string_view text);
  static std::optional<std::int32_t> ParseInt(std::string_view text);
  static std::optional<float> ParseFloat(std::string_view text);
  // Logs that the value under `key` is not a `type` and keeps its stored text.
  static void ReportUndecodable(std::string_view key, std::string_view type,
                                std::string_view reason);
  // Copies the stored text of `key` to a backup key unless a backup already holds it.
  static void KeepUnreadable(std::string_view key);
  static void Store(std::string_view key, std::string_view text);
};

template <class T>
std::optional<T> SaveData::TryGetVal(std::string_view key) {
  auto text = ReadText(key);
  if (!text) return std::nullopt;
  if constexpr (std::same_as<T, std::string>) {
    return text;
  } else {
    std::optional<T> value;
    std::string reason = "not its text form";
    if constexpr (std::same_as<T, bool>) {
      value = ParseBool(*text);
    } else if constexpr (std::same_as<T, std::int32_t>) {
      value = ParseInt(*text);
    } else if constexpr (std::same_as<T, float>) {
      value = ParseFloat(*text);
    } else {
      static_assert(JsonStored<T>, "SaveData reads booleans, int32, float, strings and records");
      try {
        value = FromJson<T>(*text);
      } catch (const std::exception& error) {
        reason = error.what();
      }
    }
    if (!value) ReportUndecodable(key, TypeLabel<T>(), reason);
    return value;
  }
}

}  // namespace data
