/*
 * Checks a candidate password's length before its confirmation, so a short pair that also differs
 * is refused with kTooWeak, not kMismatch.
 */
#include "account/PasswordRule.h"

namespace Http2 {

int PasswordRule::Utf16Length(std::string_view utf8) {
  int units = 0;
  for (unsigned char c : utf8) {
    if ((c & 0xC0) == 0x80) continue;  // continuation byte
    // Three emoji, twelve bytes, give 2+2+2 = 6 and pass kMinLength.
    units += c >= 0xF0 ? 2 : 1;        // four-byte sequences are surrogate pairs
  }
  return units;
}

std::optional<std::string> PasswordRule::Check(const std::string& password,
                                               const std::string& confirm) {
  if (Utf16Length(password) < kMinLength) return std::string(kTooWeak);
  if (password != confirm) return std::string(kMismatch);
  return std::nullopt;
}

}  // namespace Http2
