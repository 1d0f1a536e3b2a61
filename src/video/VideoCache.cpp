/*
 * Maps a video address to its local file names, judges a finished download and moves it into
 * place. A download is written to TempPathFor, tested with IsComplete and then committed to
 * PathFor. No state is kept between calls: the paths depend only on the address and the data
 * folder.
 */
#include "video/VideoCache.h"

#include <openssl/evp.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "engine/Paths.h"
#include "engine/WebRequest.h"

namespace video {

namespace {

std::string Sha256Hex(std::string_view text) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), digest, &n, EVP_sha256(), nullptr);
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  // Each byte gives two characters, high half first, so the 32 bytes of a SHA-256 digest become
  // 64.
  for (unsigned i = 0; i < n; ++i) {
    hex += kHex[digest[i] >> 4];
    hex += kHex[digest[i] & 15];
  }
  return hex;
}

// The extension of the address's last path segment, when it is a plain one.
std::string PlainExtension(std::string_view url) {
  // The query and fragment go first, so a dot or slash inside "?e=1.2/3" is not taken for part of
  // the path.
  std::string_view path = url.substr(0, url.find_first_of("?#"));
  auto slash = path.rfind('/');
  std::string_view segment = slash == std::string_view::npos ? path : path.substr(slash + 1);
  auto dot = segment.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string_view ext = segment.substr(dot + 1);
  if (ext.empty() || ext.size() > 5) return {};
  std::string out;
  // One character outside letters and digits rejects the whole extension; "MP4" comes out as
  // "mp4".
  for (char c : ext) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return {};
    out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

std::string VideoCache::FileName(std::string_view url) {
  std::string ext = PlainExtension(url);
  return Sha256Hex(url) + (ext.empty() ? "" : "." + ext);
}

std::string VideoCache::PathFor(std::string_view url) {
  return engine::Paths::DataDir() + "/" + FileName(url);
}

std::string VideoCache::TempPathFor(std::string_view url) {
  return PathFor(url) + ".part";
}

bool VideoCache::IsComplete(const engine::WebRequest& request, std::string* why) {
  if (request.result() != engine::WebResult::Success) {
    if (why) *why = request.error().empty() ? "download failed" : request.error();
    return false;
  }
  std::int64_t announced = request.expectedLength();
  std::error_code ec;
  auto size = std::filesystem::file_size(request.downloadFile(), ec);
  if (ec) {
    if (why) *why = "no downloaded file";
    return false;
  }
  // A negative length means none was announced, and the size then goes unchecked. The cast to
  // unsigned is reached only for zero or more.
  if (announced >= 0 && static_cast<std::uint64_t>(announced) != size) {
    if (why)
      *why = "downloaded " + std::to_string(size) + " of " + std::to_string(announced) + " bytes";
    return false;
  }
  return true;
}

bool VideoCache::Commit(const std::string& temp, const std::string& path, std::string* why) {
  std::error_code ec;
  // This replaces a file already at `path`.
  std::filesystem::rename(temp, path, ec);
  if (ec) {
    if (why) *why = "cannot keep the video: " + ec.message();
    Remove(temp);
    return false;
  }
  return true;
}

void VideoCache::Remove(const std::string& path) {
  std::error_code ec;
  std::filesystem::remove(path, ec);
}

}  // namespace video
