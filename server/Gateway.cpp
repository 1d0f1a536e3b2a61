/*
 * Decides whether a signed address may fetch a file, and which bytes of it a request gets.
 * CheckGatewayTarget splits the target, verifies key, signature and expiry, and only then asks
 * ResolveUnder for the file, so a 404 is given only to a correctly signed request. ResolveUnder
 * can also be used alone for unsigned paths. ParseRange is independent of both and needs only the
 * header and the file's size. The functions keep no state between calls.
 */
#include "server/Gateway.h"

#include <charconv>

#include "server/Crypto.h"

namespace server {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes once only: "%2541" becomes "%41", not "A". A "+" stays a plus, and a cut-off or non-hex
// escape rejects the whole text.
std::optional<std::string> PercentDecode(std::string_view in) {
  std::string out;
  for (std::size_t i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.push_back(in[i]);
      continue;
    }
    if (i + 2 >= in.size()) return std::nullopt;
    int hi = HexValue(in[i + 1]), lo = HexValue(in[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out.push_back(static_cast<char>(hi * 16 + lo));
    i += 2;
  }
  return out;
}

// The whole text must be a number: "12x" and values beyond 64 bits fail, though out may already
// have changed. A minus sign is accepted, so callers check the sign themselves.
bool ParseInt(std::string_view text, std::int64_t& out) {
  if (text.empty()) return false;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& folder,
                                                  std::string_view urlPath) {
  // Decoding comes before splitting, so "%2e%2e" is seen as ".." and "%2F" as a separator.
  auto decoded = PercentDecode(urlPath);
  if (!decoded || decoded->empty() || (*decoded)[0] != '/') return std::nullopt;
  std::filesystem::path relative;
  std::size_t start = 1;
  while (start <= decoded->size()) {
    std::size_t end = decoded->find('/', start);
    if (end == std::string::npos) end = decoded->size();
    std::string segment = decoded->substr(start, end - start);
    if (segment == "..") return std::nullopt;
    if (segment.find('\0') != std::string::npos || segment.find('\\') != std::string::npos) {
      return std::nullopt;
    }
    // Empty and "." segments are dropped: "/a//./b" gives a/b. A segment holds no slash, so
    // appending it cannot replace the path with an absolute one.
    if (!segment.empty() && segment != ".") relative /= segment;
    start = end + 1;
  }
  if (relative.empty()) return std::nullopt;
  std::error_code ec;
  auto root = std::filesystem::canonical(folder, ec);
  if (ec) return std::nullopt;
  // canonical follows symbolic links and fails when the file does not exist, so a missing file
  // ends here.
  auto file = std::filesystem::canonical(root / relative, ec);
  if (ec) return std::nullopt;
  // A symbolic link inside the folder may still point out of it.
  auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  // Whole path components are compared, not characters: with root /srv/video, the file
  // /srv/video2/a does not pass.
  if (rootEnd != root.end()) return std::nullopt;
  if (!std::filesystem::is_regular_file(file, ec)) return std::nullopt;
  return file;
}

GatewayCheck CheckGatewayTarget(std::string_view target, const GatewayKeys& keys,
                                const std::filesystem::path& folder, std::int64_t now) {
  GatewayCheck refused{403, {}};
  if (keys.accessKey.empty() || keys.secretKey.empty()) return refused;
  const std::size_t question = target.find('?');
  if (question == std::string_view::npos) return refused;
  const std::string_view path = target.substr(0, question);
  const std::string_view query = target.substr(question + 1);
  // The signed part is "<base><path>?e=<seconds>", so the query must begin with e.
  if (query.rfind("e=", 0) != 0) return refused;
  const std::size_t amp = query.find('&');
  if (amp == std::string_view::npos) return refused;
  const std::string_view e = query.substr(2, amp - 2);
  const std::string_view rest = query.substr(amp + 1);
  if (rest.rfind("token=", 0) != 0) return refused;
  // Base64 may contain "+", "/" and "=", which can arrive percent-encoded. Everything after
  // "token=" is taken, so an extra parameter at the end spoils the signature.
  auto token = PercentDecode(rest.substr(6));
  if (!token) return refused;
  const std::size_t colon = token->find(':');
  if (colon == std::string::npos) return refused;
  const std::string ak = token->substr(0, colon);
  const std::string signature = token->substr(colon + 1);
  std::int64_t expiry = 0;
  if (!ParseInt(e, expiry)) return refused;

  // The path and the expiry digits are signed exactly as received, before any decoding; a
  // differently encoded path needs its own signature.
  const std::string signedText = keys.publicBase + std::string(path) + "?e=" + std::string(e);
  const std::string expected = crypto::HmacSha1Base64(keys.secretKey, signedText);
  const bool keyOk = crypto::ConstantTimeEqual(ak, keys.accessKey);
  const bool signatureOk = crypto::ConstantTimeEqual(signature, expected);
  // Both comparisons have run by now, whichever failed. An address is still valid in the second
  // when expiry equals now.
  if (!keyOk || !signatureOk || expiry < now) return refused;

  auto file = ResolveUnder(folder, path);
  if (!file) return GatewayCheck{404, {}};
  return GatewayCheck{200, *file};
}

// The range is meaningful only when One is returned; it may have been written before a None.
RangeKind ParseRange(std::string_view header, std::uint64_t size, ByteRange& range) {
  if (header.rfind("bytes=", 0) != 0) return RangeKind::None;
  std::string_view spec = header.substr(6);
  if (spec.find(',') != std::string_view::npos) return RangeKind::None;
  const std::size_t dash = spec.find('-');
  if (dash == std::string_view::npos) return RangeKind::None;
  std::string_view a = spec.substr(0, dash), b = spec.substr(dash + 1);
  std::int64_t first = 0, last = 0;
  if (a.empty()) {
    if (!ParseInt(b, last) || last <= 0) return RangeKind::Unsatisfiable;
    if (size == 0) return RangeKind::Unsatisfiable;
    auto n = static_cast<std::uint64_t>(last);
    // For 1000 bytes, "-200" gives 800 to 999, and "-5000" gives the whole file, 0 to 999.
    range.first = n >= size ? 0 : size - n;
    range.last = size - 1;
    return RangeKind::One;
  }
  if (!ParseInt(a, first) || first < 0) return RangeKind::None;
  // This also catches an empty file, so size - 1 below cannot wrap around.
  if (static_cast<std::uint64_t>(first) >= size) return RangeKind::Unsatisfiable;
  range.first = static_cast<std::uint64_t>(first);
  range.last = size - 1;
  if (!b.empty()) {
    if (!ParseInt(b, last) || last < first) return RangeKind::None;
    // An end past the file is trimmed: "900-2000" of 1000 bytes becomes 900 to 999.
    range.last = std::min<std::uint64_t>(static_cast<std::uint64_t>(last), size - 1);
  }
  return RangeKind::One;
}

}  // namespace server
