// Small cryptographic helpers of the server: random values, digests, MACs and password hashing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace server::crypto {

// Initialises libsodium; call once before any other function (safe to call again).
void Init();

std::string RandomBytes(std::size_t count);
// A uniformly random decimal code of `digits` digits (leading zeros kept).
std::string RandomDigits(int digits);
std::string Hex(std::string_view bytes);

std::string Sha256Hex(std::string_view data);
// The same 64 lowercase hex digits, written to `out` (nothing allocated).
void Sha256HexTo(std::string_view data, char (&out)[64]);
std::string Md5Hex(std::string_view data);
std::string HmacSha256Hex(std::string_view key, std::string_view data);
// Standard Base64 (with "+", "/" and "=") of HMAC-SHA1.
std::string HmacSha1Base64(std::string_view key, std::string_view data);

bool ConstantTimeEqual(std::string_view a, std::string_view b);

// Limits of argon2id. The defaults are libsodium's interactive limits (2 passes, 64 MiB).
struct HashLimits {
  unsigned long long opsLimit;
  std::size_t memLimit;
  static HashLimits Interactive();
  // The smallest limits libsodium accepts: for tests that hash many passwords.
  static HashLimits Minimal();
};

// argon2id in libsodium's encoded form; throws std::runtime_error when memory runs out.
std::string HashPassword(std::string_view secret, const HashLimits& limits);
bool VerifyPassword(const std::string& hash, std::string_view secret);
bool NeedsRehash(const std::string& hash, const HashLimits& limits);

}  // namespace server::crypto
