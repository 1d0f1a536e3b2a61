// The storage gateway's checks, apart from the network: a signed, time-limited address
// "<path>?e=<seconds>&token=<access key>:<Base64 HMAC-SHA1 of public base + path + "?e=" + e>"
// names a file of the video folder; and the one byte range a request may ask for.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace server {

struct GatewayKeys {
  std::string accessKey;
  std::string secretKey;
  std::string publicBase;  // e.g. "https://videos.example.com", no trailing "/"
};

struct GatewayCheck {
  int status = 200;  // 200, or 400 / 403 / 404 for a refusal
  std::filesystem::path file;
};

// `target` is the request target as received ("/a/b.mp4?e=...&token=...").
GatewayCheck CheckGatewayTarget(std::string_view target, const GatewayKeys& keys,
                                const std::filesystem::path& folder, std::int64_t now);

// Resolves a percent-encoded URL path under `folder`; nothing when it would leave the folder
// (".." segments, symbolic links that point outside, NUL bytes, back-slashes).
std::optional<std::filesystem::path> ResolveUnder(const std::filesystem::path& folder,
                                                  std::string_view urlPath);

struct ByteRange {
  std::uint64_t first = 0;
  std::uint64_t last = 0;  // inclusive
};

enum class RangeKind { None, One, Unsatisfiable };

// Reads a "Range: bytes=..." header for a file of `size` bytes: a single range "a-b", "a-" or
// "-n". Several ranges or another unit are served as the whole file (None).
RangeKind ParseRange(std::string_view header, std::uint64_t size, ByteRange& range);

}  // namespace server
