// AES in ECB mode with PKCS#7 padding, as the preference store encrypts its values: keyed by the
// MD5 hex of a text (32 ASCII bytes, so AES-256) with Base64 output, or by a key given in hex
// with hex output.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace data {

class AES {
 public:
  // Encrypts the bytes of `EncryptStr` under the ASCII bytes of MD5 hex of `Key`; the Base64 of
  // the cipher text. Nothing (and an error in the log) when it fails.
  static std::optional<std::string> Encryptor_Base64(std::string_view EncryptStr,
                                                     std::string_view Key);
  // The inverse of Encryptor_Base64. Nothing (and an error in the log) for text that is not
  // Base64, not a whole number of blocks or not padded correctly under this key.
  static std::optional<std::string> AesDecryptor_Base64(std::string_view DecryptStr,
                                                        std::string_view Key);

  // Whether AesDecryptor_Base64 would succeed; logs nothing.
  static bool Decrypts(std::string_view DecryptStr, std::string_view Key);

  // Nothing for an empty `str`; otherwise the uppercase hex of its cipher text under the key
  // given as hex text (16, 24 or 32 bytes). Throws std::invalid_argument for a bad key.
  static std::optional<std::string> Encryptor_Hex(std::string_view str, std::string_view key);
  // Nothing for an empty `str`; otherwise decrypts the hex cipher text `str` under the hex `key`.
  // Throws std::invalid_argument for bad hex or key, std::runtime_error when it does not decrypt.
  static std::optional<std::string> Decryptor_Hex(std::string_view str, std::string_view key);

  // Spaces removed, then each pair of characters as one base-16 byte; an odd count leaves a digit
  // without its pair, which is an error (std::invalid_argument), as is any non-hex character.
  static std::vector<std::uint8_t> Str2HexByte(std::string_view hexString);
  // Each byte as two uppercase hex digits; "" for no bytes.
  static std::string Hex2String(std::span<const std::uint8_t> bytes);

  // The raw cipher under a 16-, 24- or 32-byte key; throws std::runtime_error on failure
  // (decrypting text that is not whole blocks or is padded wrongly).
  static std::string EncryptBytes(std::span<const std::uint8_t> key, std::string_view plain);
  static std::string DecryptBytes(std::span<const std::uint8_t> key, std::string_view cipher);
};

}  // namespace data
