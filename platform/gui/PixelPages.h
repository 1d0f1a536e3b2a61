// Where the memory of a new picture comes from. The program's heap serves picture-sized blocks
// and asks the kernel for large (2 MiB) pages. A picture much smaller than a large page that is
// made on the heap's untouched top still makes the kernel back and clear a whole large page in
// the frame that first draws it, which on some machines costs several milliseconds. Such a
// picture is better given pages of its own, each backed as it is written.
#pragma once

#include <cstddef>

namespace gui {

// Pictures of this many bytes or fewer are given pages of their own: three quarters of a large
// page. Smaller than kOwnPagesFrom, they are left to the heap.
constexpr std::size_t kOwnPagesUpTo = 3u << 19;
constexpr std::size_t kOwnPagesFrom = 256u << 10;

// Lets SDL's blocks be mapped on their own while an OwnPagesForPixels lives. Call it before SDL
// is started (SDL_Init), once; until then OwnPagesForPixels does nothing. Every other block goes
// to the C heap as before.
void MapLargeSdlBlocksOnDemand();

// While it lives, SDL blocks of at least `bytes` (a picture's pixels) are mapped on their own,
// when `bytes` is between kOwnPagesFrom and kOwnPagesUpTo; otherwise it does nothing. Only the
// thread that makes it should make SDL pictures meanwhile.
class OwnPagesForPixels {
 public:
  explicit OwnPagesForPixels(std::size_t bytes);
  ~OwnPagesForPixels();
  OwnPagesForPixels(const OwnPagesForPixels&) = delete;
  OwnPagesForPixels& operator=(const OwnPagesForPixels&) = delete;

  bool active() const { return active_; }

 private:
  bool active_ = false;
};

// How many SDL blocks are mapped on their own now (for tests and counters).
std::size_t SdlBlocksOnOwnPages();

}  // namespace gui
