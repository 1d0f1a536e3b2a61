#include "gui/PixelPages.h"

#include <SDL.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

namespace gui {

namespace {

std::atomic<bool> gInstalled{false};
// Blocks at least this big are mapped on their own; 0 when none is.
std::atomic<std::size_t> gOwnFrom{0};
std::atomic<std::size_t> gOwnCount{0};

std::mutex& OwnMutex() {
  static std::mutex m;
  return m;
}
// The blocks mapped on their own and their sizes.
std::unordered_map<void*, std::size_t>& OwnBlocks() {
  static auto* blocks = new std::unordered_map<void*, std::size_t>();
  return *blocks;
}

void* MapBlock(std::size_t size) {
  // Small pages, never a large one, whatever the system's default; all of them backed in one
  // go, as the picture is written at once when it is made.
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
  madvise(p, size, MADV_NOHUGEPAGE);
#if defined(MADV_POPULATE_WRITE)
  madvise(p, size, MADV_POPULATE_WRITE);
#endif
  std::lock_guard<std::mutex> lock(OwnMutex());
  OwnBlocks()[p] = size;
  gOwnCount.fetch_add(1);
  return p;
}

// The size of a block mapped on its own, or 0 when `p` came from the heap.
std::size_t OwnSize(void* p) {
  if (!p || gOwnCount.load() == 0) return 0;
  std::lock_guard<std::mutex> lock(OwnMutex());
  auto it = OwnBlocks().find(p);
  return it == OwnBlocks().end() ? 0 : it->second;
}

void UnmapBlock(void* p, std::size_t size) {
  {
    std::lock_guard<std::mutex> lock(OwnMutex());
    OwnBlocks().erase(p);
    gOwnCount.fetch_sub(1);
  }
  munmap(p, size);
}

bool WantsOwnPages(std::size_t size) {
  const std::size_t from = gOwnFrom.load();
  return from != 0 && size >= from;
}

void* SdlMalloc(std::size_t size) {
  if (WantsOwnPages(size))
    if (void* p = MapBlock(size)) return p;
  return std::malloc(size);
}

void* SdlCalloc(std::size_t n, std::size_t size) {
  // Fresh mapped pages read as zero.
  if (size != 0 && n <= SIZE_MAX / size && WantsOwnPages(n * size))
    if (void* p = MapBlock(n * size)) return p;
  return std::calloc(n, size);
}

void* SdlRealloc(void* p, std::size_t size) {
  const std::size_t own = OwnSize(p);
  if (own == 0) return std::realloc(p, size);
  void* moved = SdlMalloc(size);
  if (!moved) return nullptr;
  std::memcpy(moved, p, own < size ? own : size);
  UnmapBlock(p, own);
  return moved;
}

void SdlFree(void* p) {
  if (const std::size_t own = OwnSize(p)) {
    UnmapBlock(p, own);
    return;
  }
  std::free(p);
}

}  // namespace

void MapLargeSdlBlocksOnDemand() {
  if (gInstalled.load()) return;
  if (SDL_SetMemoryFunctions(SdlMalloc, SdlCalloc, SdlRealloc, SdlFree) == 0)
    gInstalled.store(true);
}

OwnPagesForPixels::OwnPagesForPixels(std::size_t bytes) {
  if (!gInstalled.load() || bytes < kOwnPagesFrom || bytes > kOwnPagesUpTo) return;
  gOwnFrom.store(bytes);
  active_ = true;
}

OwnPagesForPixels::~OwnPagesForPixels() {
  if (active_) gOwnFrom.store(0);
}

std::size_t SdlBlocksOnOwnPages() {
  return gOwnCount.load();
}

}  // namespace gui
