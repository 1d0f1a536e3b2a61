// MD5 digests as lowercase hexadecimal text: the preference store derives its value keys from them
// and the login sends the password's digest.
#pragma once

#include <string>
#include <string_view>

namespace data {

class MD5 {
 public:
  // The digest of the bytes of `s` as 32 lowercase hexadecimal digits.
  static std::string EncryptString(std::string_view s);
};

}  // namespace data
