// A picture made in memory by the program (not read from a package or a file), for a loader to
// show.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace gui {

// A picture made in memory: width x height pixels, 0xAARRGGBB, rows top to bottom, colour not
// premultiplied. `serial` tells pictures apart (each one made has its own), so a drawn copy is
// made again only when the picture changes.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> argb;
  std::uint64_t serial = 0;
};

// A picture of the given pixels with a serial of its own.
std::shared_ptr<const Picture> MakePicture(int width, int height, std::vector<std::uint32_t> argb);

}  // namespace gui
