/*
 * Hashes a text in one EVP_Digest call and spells the 16 bytes as hex.
 */
#include "data/MD5.h"

#include <openssl/evp.h>

#include <stdexcept>

namespace data {

std::string MD5::EncryptString(std::string_view s) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(s.data(), s.size(), digest, &length, EVP_md5(), nullptr) != 1 || length != 16) {
    throw std::runtime_error("MD5: the digest is not available");
  }
  // Lowercase matters beyond looks: AES uses these characters as key bytes, so uppercase would
  // give a different key.
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string hex(32, '0');
  for (unsigned int i = 0; i < length; ++i) {
    hex[2 * i] = kDigits[digest[i] >> 4];
    hex[2 * i + 1] = kDigits[digest[i] & 0x0F];
  }
  return hex;
}

}  // namespace data
