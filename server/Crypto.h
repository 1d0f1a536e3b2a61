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

// The same hashes and checks as HashPassword and VerifyPassword (either verifies what the other
// made), computed in an area the calling thread keeps from one hash to the next. libsodium maps
// its area populated and unmaps it for every hash: tens of milliseconds a second in the kernel
// while many logins run, in stretches of several milliseconds that the kernel does not break
// for a network thread waiting for that core. The kept area is mapped once, not populated, and
// wiped after each hash. Encodings other than argon2id version 19 with one lane are checked
// by VerifyPassword.
std::string HashPasswordInKeptArea(std::string_view secret, const HashLimits& limits);
bool VerifyPasswordInKeptArea(const std::string& hash, std::string_view secret);
// Unmaps the calling thread's kept area (when it has not hashed for a while).
void ReleaseKeptArea();

}  // namespace server::crypto
