// The pictures of a package as the build decoded them: `<p>_pix` beside `<p>_res`, the pixels of
// every PNG in the resource file, ready to draw. A picture is taken from here only when the
// PNG's CRC-32 and size match the ones it was decoded from, so a resource file changed by hand
// is decoded again rather than shown stale. The file is mapped, not read: a picture costs
// nothing until it is first drawn.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gui {

// Pixels in rows of `width` 32-bit values, 0xAARRGGBB in the machine's byte order.
struct DecodedPicture {
  std::string name;  // the file name in the resource zip
  std::uint32_t pngCrc = 0;
  std::uint32_t pngSize = 0;
  int width = 0;
  int height = 0;
  bool opaque = false;  // every pixel's alpha is 255
  const std::uint32_t* pixels = nullptr;
};

class DecodedPictures {
 public:
  ~DecodedPictures();
  DecodedPictures(const DecodedPictures&) = delete;
  DecodedPictures& operator=(const DecodedPictures&) = delete;

  // Maps a file the build wrote. Null, with `error` saying why, when it is missing, truncated or
  // not such a file.
  static std::unique_ptr<DecodedPictures> Open(const std::string& path, std::string& error);
  // The picture decoded from the file `name` with that CRC-32 and size; null when there is none.
  const DecodedPicture* Find(std::string_view name, std::uint32_t pngCrc,
                             std::uint32_t pngSize) const;
  const std::vector<DecodedPicture>& pictures() const { return pictures_; }

  // What the build writes: one picture each, pixels as in DecodedPicture.
  struct Input {
    std::string name;
    std::uint32_t pngCrc = 0;
    std::uint32_t pngSize = 0;
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
  };
  static std::string Serialise(const std::vector<Input>& pictures);

 private:
  DecodedPictures() = default;
  void* map_ = nullptr;
  std::size_t mapSize_ = 0;
  std::vector<DecodedPicture> pictures_;
};

}  // namespace gui
