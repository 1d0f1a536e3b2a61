// Standard Base64 (RFC 4648 alphabet, "=" padding) over the bytes of a text, as the preference
// store files its keys and values.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace data {

class Base64 {
 public:
  // "" for an empty text; otherwise the Base64 text of its bytes.
  static std::string Encode(std::string_view s);
  // "" for an empty text; otherwise the decoded bytes (UTF-8 text as the application writes it).
  // Throws std::invalid_argument for text that is not padded standard Base64.
  static std::string Decode(std::string_view s);
  // As Decode, but nothing instead of an exception for malformed text.
  static std::optional<std::string> TryDecode(std::string_view s);
};

}  // namespace data
