/*
 * Checks pixels against their stated size and wraps them in a shared, read-only picture.
 */
#include "gui/Picture.h"

#include <atomic>
#include <stdexcept>
#include <string>

namespace gui {

namespace {
std::atomic<std::uint64_t> pictureSerial{0};
}  // namespace

std::shared_ptr<const Picture> MakePicture(int width, int height, std::vector<std::uint32_t> argb) {
  // Signs are tested first, as a negative side would turn huge as size_t; 2x3 needs exactly 6
  // pixels.
  if (width <= 0 || height <= 0 ||
      argb.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
    throw std::invalid_argument("a picture of " + std::to_string(width) + "x" +
                                std::to_string(height) + " needs as many pixels, got " +
                                std::to_string(argb.size()));
  }
  auto picture = std::make_shared<Picture>();
  picture->width = width;
  picture->height = height;
  picture->argb = std::move(argb);
  // The atomic pre-increment gives concurrent callers different serials, starting at 1; 0 stays a
  // default Picture's.
  picture->serial = ++pictureSerial;
  return picture;
}

}  // namespace gui
