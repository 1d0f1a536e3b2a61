// Translucent fills and stretched copies blended by the renderer itself against SDL's own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <utility>
#include <vector>

#include "gui/BlendFill.h"

namespace {

struct Target {
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  Target(int w, int h) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
  }
  ~Target() {
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
  }
  std::uint32_t* Row(int y) const {
    return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(surface->pixels) +
                                            y * surface->pitch);
  }
  // Every channel of the rows takes all 256 values, in different orders per channel and row.
  void Pattern() {
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x) {
        const std::uint32_t d = x & 0xFF, e = 255 - d, f = (d * 7 + y) & 0xFF,
                            g = (d * 13 + y * 64) & 0xFF;
        const std::uint32_t k[4][4] = {{d, d, d, d}, {g, e, f, d}, {f, d, g, e}, {e, g, d, f}};
        const auto& c = k[y % 4];
        Row(y)[x] = c[0] << 24 | c[1] << 16 | c[2] << 8 | c[3];
      }
  }
  long long Differing(const Target& other) const {
    long long n = 0;
    for (int y = 0; y < surface->h; ++y)
      for (int x = 0; x < surface->w; ++x) n += Row(y)[x] != other.Row(y)[x];
    return n;
  }
  std::vector<std::uint32_t> Pixels() const {
    std::vector<std::uint32_t> out;
    for (int y = 0; y < surface->h; ++y) out.insert(out.end(), Row(y), Row(y) + surface->w);
    return out;
  }
};

}  // namespace

// SDL's blended fill rounds otherwise than its blits: the renderer's fill must give its very
// pixels, for every alpha, colour value and destination value of every channel.
TEST(BlendFill, GivesSdlsPixelsForEveryAlphaColourAndBackground) {
  Target sdl(256, 4), own(256, 4);
  SDL_SetRenderDrawBlendMode(sdl.sdl, SDL_BLENDMODE_BLEND);
  long long differing = 0;
  for (int a = 0; a < 256; ++a)
    for (int v = 0; v < 256; ++v) {
      const SDL_Color c{static_cast<Uint8>(v), static_cast<Uint8>(255 - v),
                        static_cast<Uint8>((v * 5) & 0xFF), static_cast<Uint8>(a)};
      sdl.Pattern();
      own.Pattern();
      SDL_SetRenderDrawColor(sdl.sdl, c.r, c.g, c.b, c.a);
      SDL_RenderFillRect(sdl.sdl, nullptr);
      SDL_RenderFlush(sdl.sdl);
      gui::BlendFill(own.surface, {0, 0, 256, 4}, c);
      differing += own.Differing(sdl);
    }
  EXPECT_EQ(differing, 0);
}

// Rectangles at fractions of a pixel, over the edges, under a clip or not, several in one call:
// the pixels SDL_RenderFillRectsF sets.
TEST(BlendFill, RectanglesAndClipsCoverTheSamePixelsAsSdl) {
  struct Case {
    std::vector<SDL_FRect> rects;
    bool clipped;
    SDL_Rect clip;
  };
  const std::vector<Case> cases = {
      {{{10.4f, 5.6f, 30.5f, 20.2f}}, false, {}},
      {{{-7.8f, -3.2f, 40.9f, 12.7f}}, false, {}},
      {{{50.5f, 30.5f, 0.4f, 0.6f}}, false, {}},
      {{{60.0f, 40.0f, 30.0f, 30.0f}}, false, {}},  // past the right and bottom edges
      {{{0, 0, 80, 60}}, true, {13, 7, 21, 33}},
      {{{5.5f, 5.5f, 70.3f, 9.9f}, {20.2f, 0, 3.3f, 60}, {5.5f, 5.5f, 70.3f, 9.9f}},
       true,
       {-5, 2, 60, 40}},
  };
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    const Case& k = cases[i];
    Target sdl(80, 60), own(80, 60);
    for (Target* t : {&sdl, &own}) {
      t->Pattern();
      SDL_SetRenderDrawBlendMode(t->sdl, SDL_BLENDMODE_BLEND);
      SDL_SetRenderDrawColor(t->sdl, 200, 60, 30, 137);
      SDL_RenderSetClipRect(t->sdl, k.clipped ? &k.clip : nullptr);
    }
    const int n = static_cast<int>(k.rects.size());
    SDL_RenderFillRectsF(sdl.sdl, k.rects.data(), n);
    SDL_RenderFlush(sdl.sdl);
    ASSERT_TRUE(gui::BlendFillRects(own.sdl, own.surface, k.rects.data(), n));
    EXPECT_EQ(own.Differing(sdl), 0);
  }
}

TEST(BlendFill, LeavesToSdlWhatItCannotDrawTheSame) {
  Target t(40, 30);
  t.Pattern();
  const auto before = t.Pixels();
  const SDL_FRect r{1, 1, 20, 20}, empty{1, 1, 0, 5};
  SDL_SetRenderDrawColor(t.sdl, 10, 20, 30, 100);
  SDL_SetRenderDrawBlendMode(t.sdl, SDL_BLENDMODE_ADD);
  EXPECT_FALSE(gui::BlendFillRects(t.sdl, t.surface, &r, 1));  // another blend mode
  SDL_SetRenderDrawBlendMode(t.sdl, SDL_BLENDMODE_BLEND);
  EXPECT_FALSE(gui::BlendFillRects(t.sdl, t.surface, &empty, 1));  // SDL fills a pixel of it
  SDL_RenderSetScale(t.sdl, 2, 2);
  EXPECT_FALSE(gui::BlendFillRects(t.sdl, t.surface, &r, 1));
  SDL_RenderSetScale(t.sdl, 1, 1);
  SDL_Texture* target =
      SDL_CreateTexture(t.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
  SDL_SetRenderTarget(t.sdl, target);
  EXPECT_FALSE(gui::BlendFillRects(t.sdl, t.surface, &r, 1));  // drawing into a texture
  SDL_SetRenderTarget(t.sdl, nullptr);
  SDL_DestroyTexture(target);
  EXPECT_EQ(t.Pixels(), before);
}

// A stretched blended copy made by the renderer, against SDL's copy and SDL's flipped copy
// without a flip (which the renderer's strips of turned pictures used to be drawn with): the
// same pixels for random pictures, rectangles, colour and alpha modulation and backgrounds.
TEST(BlendCopyScaled, GivesSdlsPixelsForStretchedBlendedCopies) {
  std::mt19937 rng(11);
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 60, 50, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int i = 0; i < 60 * 50; ++i) static_cast<std::uint32_t*>(picture->pixels)[i] = rng();
  Target copy(120, 120), flipped(120, 120), own(120, 120);
  SDL_Texture* copyTex = SDL_CreateTextureFromSurface(copy.sdl, picture);
  SDL_Texture* flippedTex = SDL_CreateTextureFromSurface(flipped.sdl, picture);
  long long differing = 0, refused = 0;
  for (int k = 0; k < 5000; ++k) {
    SDL_Rect from{0, 0, 1 + static_cast<int>(rng() % 30), 1 + static_cast<int>(rng() % 50)};
    from.x = static_cast<int>(rng() % (60 - from.w + 1));
    from.y = static_cast<int>(rng() % (50 - from.h + 1));
    SDL_Rect to{0, 0, 1 + static_cast<int>(rng() % 60), 1 + static_cast<int>(rng() % 100)};
    to.x = static_cast<int>(rng() % (120 - to.w + 1));
    to.y = static_cast<int>(rng() % (120 - to.h + 1));
    if (to.w == from.w && to.h == from.h) continue;
    SDL_Color mod{255, 255, 255, 255};
    if (k % 3 == 1) mod.a = static_cast<Uint8>(rng());
    if (k % 5 == 2) mod.r = static_cast<Uint8>(rng()), mod.b = static_cast<Uint8>(rng());
    for (auto [t, tex] : {std::pair{&copy, copyTex}, std::pair{&flipped, flippedTex}}) {
      SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
      SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
      SDL_SetTextureAlphaMod(tex, mod.a);
    }
    const std::uint32_t seed = rng();
    for (Target* t : {&copy, &flipped, &own}) {
      std::mt19937 ground(seed);
      for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x) t->Row(y)[x] = ground();
    }
    SDL_RenderCopy(copy.sdl, copyTex, &from, &to);
    SDL_RenderFlush(copy.sdl);
    SDL_RenderCopyEx(flipped.sdl, flippedTex, &from, &to, 0, nullptr, SDL_FLIP_NONE);
    SDL_RenderFlush(flipped.sdl);
    if (!gui::BlendCopyScaledInto(own.sdl, own.surface, picture, from, to, mod)) ++refused;
    differing += own.Differing(copy) + flipped.Differing(copy);
  }
  EXPECT_EQ(differing, 0);
  EXPECT_EQ(refused, 0);
  // Where SDL would cut or map otherwise, it is left to SDL and nothing is drawn.
  const auto before = own.Pixels();
  const SDL_Color white{255, 255, 255, 255};
  EXPECT_FALSE(gui::BlendCopyScaledInto(own.sdl, own.surface, picture, {0, 0, 10, 10},
                                        {115, 0, 20, 20}, white));  // past the edge
  const SDL_Rect clip{0, 0, 50, 50};
  SDL_RenderSetClipRect(own.sdl, &clip);
  EXPECT_FALSE(gui::BlendCopyScaledInto(own.sdl, own.surface, picture, {0, 0, 10, 10},
                                        {40, 40, 20, 20}, white));  // cut by the clip
  EXPECT_FALSE(gui::BlendCopyScaledInto(own.sdl, own.surface, picture, {0, 0, 10, 10},
                                        {0, 0, 10, 10}, white));  // one to one
  EXPECT_EQ(own.Pixels(), before);
  EXPECT_TRUE(gui::BlendCopyScaledInto(own.sdl, own.surface, picture, {0, 0, 10, 10},
                                       {10, 10, 20, 20}, white));
  SDL_RenderSetClipRect(own.sdl, nullptr);
  SDL_DestroyTexture(copyTex);
  SDL_DestroyTexture(flippedTex);
  SDL_FreeSurface(picture);
}
