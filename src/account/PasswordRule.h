// The rule a new password must meet on the sign-up and reset forms: at least 6 characters
// (counted in UTF-16 code units) and equal to its confirmation.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Http2 {

class PasswordRule {
 public:
  static constexpr int kMinLength = 6;
  static constexpr std::string_view kTooWeak = "密码强度过低";
  static constexpr std::string_view kMismatch = "密码不一致";

  // UTF-16 code units of a UTF-8 text (a character outside the BMP counts 2).
  static int Utf16Length(std::string_view utf8);
  // The toast that refuses the pair, or nothing when it passes.
  static std::optional<std::string> Check(const std::string& password, const std::string& confirm);
};

}  // namespace Http2
