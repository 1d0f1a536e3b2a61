// Pictures made while an OwnPagesForPixels lives take pages of their own and behave as any other.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "gui/PixelPages.h"

namespace {

std::vector<std::uint32_t> Pattern(int w, int h) {
  std::vector<std::uint32_t> px(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < px.size(); ++i) px[i] = static_cast<std::uint32_t>(i * 2654435761u);
  return px;
}

TEST(PixelPages, PicturesOfTheSizesItCoversTakePagesOfTheirOwnAndKeepTheirPixels) {
  gui::MapLargeSdlBlocksOnDemand();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(target);
  ASSERT_NE(sdl, nullptr);
  struct Case {
    int w, h;
    bool scoped;
    bool own;
  } cases[] = {
      {520, 680, true, true},     // a poster: about two thirds of a large page
      {520, 680, false, false},   // made outside the scope
      {100, 100, true, false},    // a button: left to the heap
      {1920, 1080, true, false},  // a full-screen picture: left to the heap's large pages
      {640, 614, true, true},     // just under the largest covered
      {640, 615, true, false},    // just over it
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.scoped ? " scoped" : ""));
    std::vector<std::uint32_t> px = Pattern(c.w, c.h);
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(px.data(), c.w, c.h, 32, c.w * 4,
                                                        SDL_PIXELFORMAT_ARGB8888);
    const size_t before = gui::SdlBlocksOnOwnPages();
    SDL_Texture* tex = nullptr;
    if (c.scoped) {
      gui::OwnPagesForPixels own(static_cast<size_t>(c.w) * c.h * 4);
      tex = SDL_CreateTextureFromSurface(sdl, s);
    } else {
      tex = SDL_CreateTextureFromSurface(sdl, s);
    }
    ASSERT_NE(tex, nullptr);
    EXPECT_EQ(gui::SdlBlocksOnOwnPages(), before + (c.own ? 1 : 0));
    // Copied unblended to the target, the texture gives back the picture exactly.
    SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_NONE);
    SDL_Rect to{0, 0, c.w, c.h};
    SDL_RenderCopy(sdl, tex, nullptr, &to);
    SDL_RenderFlush(sdl);
    int wrong = 0;
    for (int y = 0; y < c.h; ++y)
      wrong += std::memcmp(static_cast<std::uint8_t*>(target->pixels) + y * target->pitch,
                           px.data() + static_cast<size_t>(y) * c.w, c.w * 4u) != 0;
    EXPECT_EQ(wrong, 0);
    SDL_DestroyTexture(tex);
    EXPECT_EQ(gui::SdlBlocksOnOwnPages(), before);  // given back when the picture goes
    SDL_FreeSurface(s);
  }
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(target);
}

TEST(PixelPages, BlocksOnTheirOwnPagesAreZeroedGrownAndShrunkLikeHeapBlocks) {
  gui::MapLargeSdlBlocksOnDemand();
  const size_t before = gui::SdlBlocksOnOwnPages();
  const size_t n = 600 << 10;
  std::uint8_t* p = nullptr;
  {
    gui::OwnPagesForPixels own(n);
    ASSERT_TRUE(own.active());
    p = static_cast<std::uint8_t*>(SDL_calloc(n, 1));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(gui::SdlBlocksOnOwnPages(), before + 1);
    size_t nonZero = 0;
    for (size_t i = 0; i < n; ++i) nonZero += p[i] != 0;
    EXPECT_EQ(nonZero, 0u);
    for (size_t i = 0; i < n; ++i) p[i] = static_cast<std::uint8_t>(i * 31);
    // Grown while it still applies: pages of its own again, the contents kept.
    p = static_cast<std::uint8_t*>(SDL_realloc(p, n + (100 << 10)));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(gui::SdlBlocksOnOwnPages(), before + 1);
  }
  // Shrunk afterwards: back on the heap, the first bytes kept.
  p = static_cast<std::uint8_t*>(SDL_realloc(p, 1000));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(gui::SdlBlocksOnOwnPages(), before);
  size_t wrong = 0;
  for (size_t i = 0; i < 1000; ++i) wrong += p[i] != static_cast<std::uint8_t>(i * 31);
  EXPECT_EQ(wrong, 0u);
  SDL_free(p);
  // A block made while no scope lives stays on the heap.
  void* q = SDL_malloc(n);
  EXPECT_EQ(gui::SdlBlocksOnOwnPages(), before);
  SDL_free(q);
}

}  // namespace
