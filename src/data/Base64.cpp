/*
 * Wraps OpenSSL's block coder with exact output lengths and stricter input rules than the coder's
 * own. Decoding goes through TryDecode, which checks length, padding and alphabet before the coder
 * sees the text; Decode merely turns its empty optional into an exception.
 */
#include "data/Base64.h"

#include <openssl/evp.h>

#include <array>
#include <stdexcept>

namespace data {
namespace {

// '=' is left out on purpose: TryDecode sets trailing padding aside first, so an '=' found in the
// body is refused.
constexpr std::array<bool, 256> MakeAlphabet() {
  std::array<bool, 256> table{};
  for (char c = 'A'; c <= 'Z'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c = 'a'; c <= 'z'; ++c) table[static_cast<unsigned char>(c)] = true;
  for (char c = '0'; c <= '9'; ++c) table[static_cast<unsigned char>(c)] = true;
  table['+'] = true;
  table['/'] = true;
  return table;
}
constexpr std::array<bool, 256> kAlphabet = MakeAlphabet();

}  // namespace

std::string Base64::Encode(std::string_view s) {
  if (s.empty()) return {};
  // The extra byte takes the terminating zero that EVP_EncodeBlock writes; 5 bytes need 4 * 2 + 1
  // = 9, and the resize drops the zero.
  std::string out(4 * ((s.size() + 2) / 3) + 1, '\0');
  const int written =
      EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  out.resize(static_cast<std::size_t>(written));
  return out;
}

std::optional<std::string> Base64::TryDecode(std::string_view s) {
  if (s.empty()) return std::string();
  // EVP_DecodeBlock forgives whitespace and decodes padding as zero bytes; the stored form is
  // strict, so the text is checked here first and the padding bytes are dropped afterwards.
  if (s.size() % 4 != 0) return std::nullopt;
  std::size_t padding = 0;
  // The text has at least 4 characters here, so the index is in range. "A===" counts 2 and then
  // fails on the '=' left in its body.
  if (s.back() == '=') padding = s[s.size() - 2] == '=' ? 2 : 1;
  const std::size_t body = s.size() - padding;
  for (std::size_t i = 0; i < body; ++i) {
    if (!kAlphabet[static_cast<unsigned char>(s[i])]) return std::nullopt;
  }
  std::string out(s.size() / 4 * 3, '\0');
  const int written =
      EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                      reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
  if (written < 0 || static_cast<std::size_t>(written) != out.size()) return std::nullopt;
  // "TQ==" decodes to 3 bytes, of which the 2 made by padding go, leaving "M".
  out.resize(out.size() - padding);
  return out;
}

std::string Base64::Decode(std::string_view s) {
  auto decoded = TryDecode(s);
  if (!decoded) throw std::invalid_argument("Base64: the text is not padded standard Base64");
  return std::move(*decoded);
}

}  // namespace data
