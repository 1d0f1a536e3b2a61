#include "desktop/HeapTuning.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace desktop {

void TuneHeapForPictures() {
  // The largest block glibc lets the heap serve (bigger ones are mapped on their own).
  constexpr int kHeapBlocksUpTo = 32 << 20;
  // How far the heap grows at once, and how much free memory at its top it keeps.
  constexpr std::size_t kGrowth = 128u << 20;
  constexpr std::uintptr_t kLargePage = 2u << 20;
  // The part of the heap's growth backed at once, before the first frame (see below).
  constexpr std::uintptr_t kBackedAtStart = 64u << 20;

  mallopt(M_MMAP_THRESHOLD, kHeapBlocksUpTo);
  mallopt(M_TRIM_THRESHOLD, static_cast<int>(kGrowth));
  mallopt(M_TOP_PAD, static_cast<int>(kGrowth));

  // A block larger than the heap's free top makes it grow by the block and the pad; that fresh,
  // untouched range is then marked for large pages. It is address space only: pages are backed
  // when first written.
  auto before = reinterpret_cast<std::uintptr_t>(sbrk(0));
  void* probe = std::malloc(1u << 20);
  auto top = reinterpret_cast<std::uintptr_t>(sbrk(0));
  std::uintptr_t from = (before + kLargePage - 1) & ~(kLargePage - 1);
  if (probe && top > from) madvise(reinterpret_cast<void*>(from), top - from, MADV_HUGEPAGE);
  std::free(probe);
#if defined(MADV_POPULATE_WRITE)
  // The kernel clears a large page when it is first written, and on some machines (virtual ones
  // that hand free memory back to their host) that costs milliseconds a page: a frame that first
  // reaches into a fresh part of the heap takes several times its drawing. The first part the
  // heap grows into, about what the first screens use, is backed now, at a millisecond or two of
  // start-up; the pages hold zeros as before.
  const std::uintptr_t first = (before + 4095) & ~std::uintptr_t{4095};
  const std::uintptr_t last = std::min(top, first + kBackedAtStart);
  if (probe && last > first)
    madvise(reinterpret_cast<void*>(first), last - first, MADV_POPULATE_WRITE);
#endif
}

}  // namespace desktop
