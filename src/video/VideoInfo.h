// One item of the training catalogue and what its type opens. Items come from the catalogue
// resources, which are read strictly: a wrong field, type or completion key is an error naming
// the resource and the item, raised when the resource is read (at build time and at start-up).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace video {

enum class VideoEnum : std::int32_t {
  D2 = 0,
  D3 = 1,
  Child = 2,
  Postpone0 = 3,
  Postpone1 = 4,
  Postpone2 = 5,
  Schulte = 6,
  Video0 = 7,
  Video1 = 8,
  Video2 = 9,
  Video3 = 10,
  Video4 = 11,
  Video5 = 12,
  NotYetOpen = 13,
};

inline constexpr std::int32_t kVideoEnumCount = 14;

// The type for an integer, none outside 0..13.
std::optional<VideoEnum> VideoEnumFrom(std::int64_t value);

struct VideoInfo {
  // [0] the title, [1] a second line.
  std::vector<std::string> title;
  // The item's picture as a UI package item address.
  std::string img;
  VideoEnum type = VideoEnum::NotYetOpen;
  // The completion key recorded when the item is finished.
  std::int32_t videoIndex = 0;
  // Network address of the video (used when it contains "http").
  std::string url;
  // File name of the video inside the asset folder (used when it contains "mp4").
  std::string path;
  std::vector<VideoInfo> child;

  // Title line `i`, "" when the item has fewer lines.
  const std::string& Title(std::size_t i) const;
  bool HasUrl() const { return url.find("http") != std::string::npos; }
  bool HasPath() const { return path.find("mp4") != std::string::npos; }

  bool operator==(const VideoInfo&) const = default;
};

// A catalogue resource that does not hold a valid catalogue. what() names the resource, the item
// (as a path such as "[1].child[3]") and the fault.
class CatalogueError : public std::runtime_error {
 public:
  CatalogueError(std::string resource, std::string item, const std::string& fault);
  const std::string& resource() const { return resource_; }
  const std::string& item() const { return item_; }

 private:
  std::string resource_;
  std::string item_;
};

// The first completion key of catalogue entry `entry` (0-based): (entry + 1) x 100; the entry's
// items carry keys from there to + 99.
constexpr std::int32_t FirstKeyOf(std::int32_t entry) {
  return (entry + 1) * 100;
}
// The entry a completion key counts towards: key / 100 - 1.
constexpr std::int32_t EntryOfKey(std::int32_t key) {
  return key / 100 - 1;
}

// Reads the catalogue "VideoConfig": a JSON array of item objects. Every item reached from entry
// i carries a key in FirstKeyOf(i) .. FirstKeyOf(i) + 99, keys of playable items are unique, and
// every field is checked (see VideoInfo.cpp). `resource` names the text in errors.
std::vector<VideoInfo> ParseCatalogue(std::string_view text, std::string_view resource);

// Reads "EyesVideoConfig": one item object, a video whose key counts towards none of the
// `entryCount` catalogue entries.
VideoInfo ParseEyesVideo(std::string_view text, std::string_view resource, std::int32_t entryCount);

}  // namespace video
