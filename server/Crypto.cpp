/*
 * Wraps libsodium, OpenSSL and libargon2 behind plain strings, and throws std::runtime_error when
 * a digest or a new hash cannot be computed. Passwords have two interchangeable routes:
 * libsodium's own calls, and a direct argon2id run whose working memory stays mapped for the
 * thread. The second route writes and parses the same encoded text, and hands text it cannot parse
 * to the first. Apart from that memory and a SHA-256 context, both held per thread, the code keeps
 * no changing state of its own.
 */
#include "server/Crypto.h"

#include <argon2.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <sodium.h>

#include <sys/mman.h>

#include <charconv>
#include <memory>
#include <stdexcept>

namespace server::crypto {

void Init() {
  // sodium_init returns 1 when the library is already running, so only a negative result is a
  // failure.
  if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
}

std::string RandomBytes(std::size_t count) {
  std::string out(count, '\0');
  randombytes_buf(out.data(), out.size());
  return out;
}

std::string RandomDigits(int digits) {
  std::string out;
  // randombytes_uniform avoids the bias of a random byte modulo 10: 256 is not a multiple of 10,
  // so 0 to 5 would come up more often than 6 to 9.
  for (int i = 0; i < digits; ++i) out.push_back(static_cast<char>('0' + randombytes_uniform(10)));
  return out;
}

std::string Hex(std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (unsigned char c : bytes) {
    out.push_back(kDigits[c >> 4]);
    out.push_back(kDigits[c & 15]);
  }
  return out;
}

namespace {

std::string Digest(const EVP_MD* md, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (EVP_Digest(data.data(), data.size(), out, &size, md, nullptr) != 1) {
    throw std::runtime_error("digest failed");
  }
  return std::string(reinterpret_cast<char*>(out), size);
}

std::string Mac(const EVP_MD* md, std::string_view key, std::string_view data) {
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (!HMAC(md, key.data(), static_cast<int>(key.size()),
            reinterpret_cast<const unsigned char*>(data.data()), data.size(), out, &size)) {
    throw std::runtime_error("HMAC failed");
  }
  return std::string(reinterpret_cast<char*>(out), size);
}

}  // namespace

void Sha256HexTo(std::string_view data, char (&out)[64]) {
  // A heartbeat hashes its token each time. The algorithm is fetched once (OpenSSL 3 would look
  // it up under a lock on every call) and each thread keeps its context, so a digest allocates
  // nothing and runs on the processor's SHA instructions (a quarter of libsodium's time).
  static EVP_MD* const sha256 = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  // EVP_DigestInit_ex2 starts the context afresh on each call, so a digest that failed half way
  // leaves nothing behind in the next one.
  thread_local std::unique_ptr<EVP_MD_CTX, void (*)(EVP_MD_CTX*)> context(EVP_MD_CTX_new(),
                                                                          EVP_MD_CTX_free);
  unsigned char digest[32];
  unsigned int size = 0;
  if (!sha256 || !context || EVP_DigestInit_ex2(context.get(), sha256, nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), data.data(), data.size()) != 1 ||
      EVP_DigestFinal_ex(context.get(), digest, &size) != 1 || size != sizeof digest) {
    throw std::runtime_error("SHA-256 failed");
  }
  static constexpr char kDigits[] = "0123456789abcdef";
  for (std::size_t i = 0; i < sizeof digest; ++i) {
    // Byte i fills places 2i and 2i+1, so 32 bytes take all 64 and no terminating zero is written;
    // callers must go by the length.
    out[2 * i] = kDigits[digest[i] >> 4];
    out[2 * i + 1] = kDigits[digest[i] & 15];
  }
}

std::string Sha256Hex(std::string_view data) {
  char out[64];
  Sha256HexTo(data, out);
  return std::string(out, sizeof out);
}
std::string Md5Hex(std::string_view data) {
  return Hex(Digest(EVP_md5(), data));
}

std::string HmacSha256Hex(std::string_view key, std::string_view data) {
  return Hex(Mac(EVP_sha256(), key, data));
}

std::string HmacSha1Base64(std::string_view key, std::string_view data) {
  std::string mac = Mac(EVP_sha1(), key, data);
  // EVP_EncodeBlock also writes a terminating zero, hence the extra byte. The 20 bytes of a SHA-1
  // MAC need 4 * (22 / 3) + 1 = 29, and the call returns 28, to which the string is then cut.
  std::string out(4 * ((mac.size() + 2) / 3) + 1, '\0');
  int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                          reinterpret_cast<const unsigned char*>(mac.data()),
                          static_cast<int>(mac.size()));
  out.resize(static_cast<std::size_t>(n));
  return out;
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

HashLimits HashLimits::Interactive() {
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

HashLimits HashLimits::Minimal() {
  return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
}

std::string HashPassword(std::string_view secret, const HashLimits& limits) {
  char out[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(out, secret.data(), secret.size(), limits.opsLimit, limits.memLimit,
                            crypto_pwhash_ALG_ARGON2ID13) != 0) {
    throw std::runtime_error("password hashing ran out of memory");
  }
  return out;
}

bool VerifyPassword(const std::string& hash, std::string_view secret) {
  // The cost limits and the salt are read from the hash itself, so a hash made under other limits
  // still verifies.
  return crypto_pwhash_str_verify(hash.c_str(), secret.data(), secret.size()) == 0;
}

bool NeedsRehash(const std::string& hash, const HashLimits& limits) {
  // libsodium returns 1 for different limits and -1 for text it cannot read; both count as needing
  // a new hash.
  return crypto_pwhash_str_needs_rehash(hash.c_str(), limits.opsLimit, limits.memLimit) != 0;
}

namespace {

struct KeptArea {
  std::uint8_t* memory = nullptr;
  std::size_t size = 0;
};
thread_local KeptArea kept;

// Argon2 calls this for its working memory. The area is replaced only by a larger one: 64 MiB kept
// from one hash also serves a request for 8 KiB.
int TakeKeptArea(std::uint8_t** memory, std::size_t bytes) {
  if (kept.size < bytes) {
    // Releasing first means the old and the new area are never mapped together. If the mapping
    // then fails, the record is already empty and the next hash tries again.
    ReleaseKeptArea();
    void* area = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED) return ARGON2_MEMORY_ALLOCATION_ERROR;
    kept = {static_cast<std::uint8_t*>(area), bytes};
  }
  *memory = kept.memory;
  return ARGON2_OK;
}

// The library wipes the area before handing it back; it stays mapped for the next hash.
void KeepArea(std::uint8_t*, std::size_t) {}

constexpr std::size_t kSaltBytes = crypto_pwhash_argon2id_SALTBYTES;
constexpr std::size_t kHashBytes = 32;  // libsodium's encoded hashes carry 32 bytes

// argon2id of `secret` into `out` (its size is the hash's length), in the kept area.
void Argon2idInKeptArea(std::string_view secret, std::string_view salt, std::uint32_t passes,
                        std::uint32_t kib, std::string& out) {
  argon2_context context{};
  context.out = reinterpret_cast<std::uint8_t*>(out.data());
  context.outlen = static_cast<std::uint32_t>(out.size());
  std::string password(secret);  // the library wants it writable
  context.pwd = reinterpret_cast<std::uint8_t*>(password.data());
  context.pwdlen = static_cast<std::uint32_t>(password.size());
  std::string saltCopy(salt);
  context.salt = reinterpret_cast<std::uint8_t*>(saltCopy.data());
  context.saltlen = static_cast<std::uint32_t>(saltCopy.size());
  context.t_cost = passes;
  context.m_cost = kib;
  context.lanes = 1;
  context.threads = 1;
  context.version = ARGON2_VERSION_13;
  context.allocate_cbk = TakeKeptArea;
  context.free_cbk = KeepArea;
  context.flags = ARGON2_FLAG_CLEAR_PASSWORD;
  const int result = argon2_ctx(&context, Argon2_id);
  // The library wipes the password only once it has got as far as hashing it, so this covers a run
  // it refused earlier. It must come before the throw below.
  sodium_memzero(password.data(), password.size());
  if (result != ARGON2_OK) {
    throw std::runtime_error(std::string("password hashing failed: ") +
                             argon2_error_message(result));
  }
}

std::string Base64(std::string_view bytes) {
  std::string out(
      sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL_NO_PADDING), '\0');
  sodium_bin2base64(out.data(), out.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL_NO_PADDING);
  // The computed size includes a terminating zero, which is cut off here: a 16-byte salt gives 22
  // characters in 23 places.
  out.resize(std::char_traits<char>::length(out.c_str()));
  return out;
}

bool FromBase64(std::string_view text, std::size_t most, std::string& out) {
  out.assign(most, '\0');
  std::size_t length = 0;
  // With no end pointer passed, libsodium refuses text that has anything left over after the
  // Base64, and it refuses more than `most` decoded bytes.
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL_NO_PADDING) != 0) {
    return false;
  }
  out.resize(length);
  return true;
}

// Reads a decimal number up to `end` and steps past it.
bool Number(std::string_view& text, char end, std::uint32_t& value) {
  auto [next, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  const auto used = static_cast<std::size_t>(next - text.data());
  // For "65536,t=2" and ',' five digits are used and the text moves on to "t=2". A value beyond 32
  // bits sets `error`, and the size test keeps text[used] in range.
  if (error != std::errc() || used == 0 || used >= text.size() || text[used] != end) return false;
  text.remove_prefix(used + 1);
  return true;
}

// "$argon2id$v=19$m=<KiB>,t=<passes>,p=1$<salt>$<hash>", the form libsodium writes.
struct Encoded {
  std::uint32_t kib = 0, passes = 0;
  std::string salt, hash;
};
bool Parse(std::string_view text, Encoded& e) {
  constexpr std::string_view head = "$argon2id$v=19$m=";
  if (text.substr(0, head.size()) != head) return false;
  text.remove_prefix(head.size());
  std::uint32_t lanes = 0;
  if (!Number(text, ',', e.kib) || text.substr(0, 2) != "t=") return false;
  text.remove_prefix(2);
  if (!Number(text, ',', e.passes) || text.substr(0, 2) != "p=") return false;
  text.remove_prefix(2);
  if (!Number(text, '$', lanes) || lanes != 1) return false;
  const auto dollar = text.find('$');
  if (dollar == std::string_view::npos) return false;
  // Argon2 takes no salt under 8 bytes. The lower bound on the hash keeps an empty one from being
  // compared, since zero bytes equal zero bytes whatever the password.
  return FromBase64(text.substr(0, dollar), 64, e.salt) && e.salt.size() >= 8 &&
         FromBase64(text.substr(dollar + 1), 64, e.hash) && e.hash.size() >= 16;
}

}  // namespace

std::string HashPasswordInKeptArea(std::string_view secret, const HashLimits& limits) {
  // The range is checked before the casts to 32 bits, which would otherwise wrap a huge limit into
  // a small one. Interactive's 67108864 bytes become 65536 KiB, written as "m=65536,t=2".
  if (limits.opsLimit < crypto_pwhash_argon2id_OPSLIMIT_MIN ||
      limits.opsLimit > crypto_pwhash_argon2id_OPSLIMIT_MAX ||
      limits.memLimit < crypto_pwhash_argon2id_MEMLIMIT_MIN ||
      limits.memLimit / 1024 > UINT32_MAX) {
    throw std::runtime_error("password hashing limits out of range");
  }
  const auto passes = static_cast<std::uint32_t>(limits.opsLimit);
  const auto kib = static_cast<std::uint32_t>(limits.memLimit / 1024);
  std::string salt(kSaltBytes, '\0');
  randombytes_buf(salt.data(), salt.size());
  std::string hash(kHashBytes, '\0');
  Argon2idInKeptArea(secret, salt, passes, kib, hash);
  return "$argon2id$v=19$m=" + std::to_string(kib) + ",t=" + std::to_string(passes) + ",p=1$" +
         Base64(salt) + "$" + Base64(hash);
}

bool VerifyPasswordInKeptArea(const std::string& hash, std::string_view secret) {
  Encoded e;
  if (!Parse(hash, e)) return VerifyPassword(hash, secret);
  // Beyond 4 GiB is no hash this server makes.
  if (e.passes < crypto_pwhash_argon2id_OPSLIMIT_MIN || e.kib < 8 || e.kib > (4u << 20)) {
    return false;
  }
  // Argon2 mixes the output length into its result, so the hash must be recomputed at the stored
  // length; a longer one cut short would not match.
  std::string computed(e.hash.size(), '\0');
  Argon2idInKeptArea(secret, e.salt, e.passes, e.kib, computed);
  return sodium_memcmp(computed.data(), e.hash.data(), computed.size()) == 0;
}

void ReleaseKeptArea() {
  if (kept.memory) munmap(kept.memory, kept.size);
  // Clearing the record makes the next TakeKeptArea map a new area; otherwise it would hand argon2
  // memory that is no longer mapped.
  kept = {};
}

}  // namespace server::crypto
