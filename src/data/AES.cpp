/*
 * Both text formats meet in Run, which takes one message through OpenSSL's EVP steps in a fixed
 * order: init, update, final. The Base64 pair hashes its key text with MD5 and turns failures into
 * an empty optional, whereas the hex pair decodes its key with Str2HexByte and lets exceptions
 * reach the caller. Decrypts and AesDecryptor_Base64 share DecryptBase64, so they agree on which
 * texts can be decrypted. No cipher state outlives a call.
 */
#include "data/AES.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

#include "data/Base64.h"
#include "data/MD5.h"
#include "engine/Log.h"

namespace data {
namespace {

// Lets unique_ptr free the context however Run ends, including through one of its throws.
struct CipherContextFree {
  void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// The key length alone picks the AES variant, so a key of 32 characters gets AES-256.
const EVP_CIPHER* CipherFor(std::size_t keyBytes) {
  switch (keyBytes) {
    case 16:
      return EVP_aes_128_ecb();
    case 24:
      return EVP_aes_192_ecb();
    case 32:
      return EVP_aes_256_ecb();
    default:
      throw std::invalid_argument("AES: the key must be 16, 24 or 32 bytes, not " +
                                  std::to_string(keyBytes));
  }
}

std::string Run(bool encrypt, std::span<const std::uint8_t> key, std::string_view input) {
  const EVP_CIPHER* cipher = CipherFor(key.size());
  CipherContext context(EVP_CIPHER_CTX_new());
  if (!context) throw std::runtime_error("AES: no cipher context");
  // PKCS#7 padding is the EVP default for block ciphers.
  if (EVP_CipherInit_ex(context.get(), cipher, nullptr, key.data(), nullptr, encrypt ? 1 : 0) !=
      1) {
    throw std::runtime_error("AES: the cipher does not start");
  }
  // Padding adds 1 to 16 bytes when encrypting: 5 bytes become 16 and 16 become 32, so one extra
  // block holds the longest result.
  std::string out(input.size() + 16, '\0');
  int written = 0;
  if (EVP_CipherUpdate(context.get(), reinterpret_cast<unsigned char*>(out.data()), &written,
                       reinterpret_cast<const unsigned char*>(input.data()),
                       static_cast<int>(input.size())) != 1) {
    throw std::runtime_error("AES: the cipher update failed");
  }
  int last = 0;
  // The last block comes out here, right behind the bytes already written. When decrypting, this
  // step also checks and strips the padding, so empty cipher text fails: even an empty plain text
  // encrypts to one block.
  if (EVP_CipherFinal_ex(context.get(), reinterpret_cast<unsigned char*>(out.data()) + written,
                         &last) != 1) {
    throw std::runtime_error(encrypt ? "AES: the cipher did not finish"
                                     : "AES: the cipher text is not whole blocks padded "
                                       "under this key");
  }
  // Cuts the buffer to the real length: decrypting the 16 bytes made from a 5-byte text leaves 5
  // of the 32 allocated.
  out.resize(static_cast<std::size_t>(written + last));
  return out;
}

// The span points into `text` without copying, so the string behind it must stay alive while the
// span is used.
std::span<const std::uint8_t> AsBytes(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Accepts both cases ('b' and 'B' give 11); -1 marks any other character for Str2HexByte to
// refuse.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string AES::EncryptBytes(std::span<const std::uint8_t> key, std::string_view plain) {
  return Run(true, key, plain);
}

std::string AES::DecryptBytes(std::span<const std::uint8_t> key, std::string_view cipher) {
  return Run(false, key, cipher);
}

std::optional<std::string> AES::Encryptor_Base64(std::string_view EncryptStr,
                                                 std::string_view Key) {
  try {
    // The digest's hex characters are themselves the key bytes. Decoding them to 16 bytes or
    // changing their case would make existing cipher texts unreadable.
    const std::string cipherKey = MD5::EncryptString(Key);
    return Base64::Encode(EncryptBytes(AsBytes(cipherKey), EncryptStr));
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("AES: cannot encrypt: ") + error.what());
    return std::nullopt;
  }
}

// Reports failure by throwing, which leaves each caller to choose between logging it and staying
// silent.
static std::string DecryptBase64(std::string_view DecryptStr, std::string_view Key) {
  const std::string cipherKey = MD5::EncryptString(Key);
  auto cipherText = Base64::TryDecode(DecryptStr);
  if (!cipherText) throw std::invalid_argument("AES: the text is not Base64");
  return AES::DecryptBytes(AsBytes(cipherKey), *cipherText);
}

// Does the whole decryption and drops the text. The answer rests on the Base64 form, the block
// length and the padding; the plain text itself is not examined.
bool AES::Decrypts(std::string_view DecryptStr, std::string_view Key) {
  try {
    DecryptBase64(DecryptStr, Key);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<std::string> AES::AesDecryptor_Base64(std::string_view DecryptStr,
                                                    std::string_view Key) {
  try {
    return DecryptBase64(DecryptStr, Key);
  } catch (const std::exception& error) {
    engine::Log::Error(std::string("AES: cannot decrypt: ") + error.what());
    return std::nullopt;
  }
}

std::optional<std::string> AES::Encryptor_Hex(std::string_view str, std::string_view key) {
  // Tested before the key is decoded, so an empty `str` gives nothing even when the key is
  // malformed.
  if (str.empty()) return std::nullopt;
  const auto keyBytes = Str2HexByte(key);
  const std::string cipher = EncryptBytes(keyBytes, str);
  return Hex2String(AsBytes(cipher));
}

std::optional<std::string> AES::Decryptor_Hex(std::string_view str, std::string_view key) {
  if (str.empty()) return std::nullopt;
  const auto keyBytes = Str2HexByte(key);
  const auto cipher = Str2HexByte(str);
  return DecryptBytes(
      keyBytes, std::string_view(reinterpret_cast<const char*>(cipher.data()), cipher.size()));
}

std::vector<std::uint8_t> AES::Str2HexByte(std::string_view hexString) {
  std::string digits;
  digits.reserve(hexString.size() + 1);
  for (char c : hexString) {
    if (c != ' ') digits.push_back(c);
  }
  // The filler keeps digits[i + 1] in range and is no hex digit, so "ABC" reads AB and then throws
  // on "C ".
  if (digits.size() % 2 != 0) digits.push_back(' ');
  std::vector<std::uint8_t> bytes;
  bytes.reserve(digits.size() / 2);
  for (std::size_t i = 0; i < digits.size(); i += 2) {
    const int high = HexDigit(digits[i]);
    const int low = HexDigit(digits[i + 1]);
    if (high < 0 || low < 0) {
      throw std::invalid_argument("Str2HexByte: \"" + digits.substr(i, 2) +
                                  "\" is not a hexadecimal byte");
    }
    bytes.push_back(static_cast<std::uint8_t>(high * 16 + low));
  }
  return bytes;
}

std::string AES::Hex2String(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string hex;
  hex.reserve(bytes.size() * 2);
  for (std::uint8_t byte : bytes) {
    // High half first: 163 (0xA3) gives 163 >> 4 = 10, 'A', then 163 & 15 = 3, '3'.
    hex.push_back(kDigits[byte >> 4]);
    hex.push_back(kDigits[byte & 0x0F]);
  }
  return hex;
}

}  // namespace data
