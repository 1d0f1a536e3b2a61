// Translucent fills and stretched copies blended by the renderer itself against SDL's own.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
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

// Runs `check` with the blends four pixels at a time and, where the processor can, eight.
template <class Check>
void OnEachPath(Check check) {
  for (const bool wide : {false, true}) {
    const bool used = gui::UseAvx2Blends(wide);
    if (wide && !used) break;
    SCOPED_TRACE(wide ? "eight pixels at a time" : "four pixels at a time");
    check();
  }
  gui::UseAvx2Blends(true);
}

}  // namespace

// SDL's blended fill rounds otherwise than its blits: the renderer's fill must give its very
// pixels, for every alpha, colour value and destination value of every channel.
TEST(BlendFill, GivesSdlsPixelsForEveryAlphaColourAndBackground) {
  OnEachPath([&] {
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
  });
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

namespace {

// A copy of `tex` by SDL into `t`, drawn at once.
void SdlCopy(Target& t, SDL_Texture* tex, const SDL_Rect& from, const SDL_Rect& to, SDL_Color mod) {
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureColorMod(tex, mod.r, mod.g, mod.b);
  SDL_SetTextureAlphaMod(tex, mod.a);
  SDL_RenderCopy(t.sdl, tex, &from, &to);
  SDL_RenderFlush(t.sdl);
}

}  // namespace

// SDL blends a one-to-one copy otherwise than a stretched one, and otherwise again when it
// modulates: the renderer's copy gives SDL's pixels for every source alpha, source value and
// destination value of every channel unmodulated, and for random modulations over every alpha.
TEST(BlendCopy, GivesSdlsPixelsForOneToOneBlendedCopies) {
  OnEachPath([&] {
    // `own` is copied whole (its rows blended several pixels at a time), `narrow` in columns
    // three pixels wide (each pixel on its own).
    Target sdl(256, 256), own(256, 256), narrow(256, 256);
    SDL_Surface* picture =
        SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Texture* tex =
        SDL_CreateTexture(sdl.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 256, 256);
    const SDL_Rect all{0, 0, 256, 256};
    auto pixel = [&](int x, int y) -> std::uint32_t& {
      return reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(picture->pixels) +
                                              y * picture->pitch)[x];
    };
    // Each channel meets every pair of source and destination values: red (x, y), green (y, x),
    // blue (x ^ y, x), alpha (a, y).
    long long differing = 0, refused = 0;
    auto compare = [&](SDL_Color mod) {
      if (!gui::BlendCopyInto(own.sdl, own.surface, picture, all, all, mod)) ++refused;
      for (int x = 0; x < 256; x += 3) {
        const SDL_Rect column{x, 0, std::min(3, 256 - x), 256};
        if (!gui::BlendCopyInto(narrow.sdl, narrow.surface, picture, column, column, mod))
          ++refused;
      }
      differing += own.Differing(sdl) + narrow.Differing(sdl);
    };
    for (std::uint32_t a = 0; a < 256; ++a) {
      for (std::uint32_t y = 0; y < 256; ++y)
        for (std::uint32_t x = 0; x < 256; ++x) {
          pixel(x, y) = a << 24 | x << 16 | y << 8 | (x ^ y);
          sdl.Row(y)[x] = own.Row(y)[x] = narrow.Row(y)[x] = y << 24 | y << 16 | x << 8 | x;
        }
      SDL_UpdateTexture(tex, nullptr, picture->pixels, picture->pitch);
      SdlCopy(sdl, tex, all, all, {255, 255, 255, 255});
      compare({255, 255, 255, 255});
    }
    EXPECT_EQ(differing, 0);
    std::mt19937 rng(5);
    for (int k = 0; k < 300; ++k) {
      const Uint8 edge[] = {0, 1, 254, 255};
      SDL_Color mod{static_cast<Uint8>(rng()), static_cast<Uint8>(rng()), static_cast<Uint8>(rng()),
                    static_cast<Uint8>(rng())};
      if (k % 4 == 0) mod.a = edge[k / 4 % 4];
      if (k % 7 == 0) mod.r = mod.g = mod.b = 255;  // alpha alone
      if (k % 11 == 0) mod.a = 255;                 // colour alone
      for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
          pixel(x, y) = static_cast<std::uint32_t>(x) << 24 | (rng() & 0xFFFFFF);
          sdl.Row(y)[x] = own.Row(y)[x] = narrow.Row(y)[x] = rng();
        }
      SDL_UpdateTexture(tex, nullptr, picture->pixels, picture->pitch);
      SdlCopy(sdl, tex, all, all, mod);
      compare(mod);
    }
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(refused, 0);
    SDL_DestroyTexture(tex);
    SDL_FreeSurface(picture);
  });
}

// Parts of the picture, copies cut by the surface's edges or by a clip, narrow rows (the last
// pixels of a row blended one by one), plain and modulated: the pixels SDL_RenderCopy sets.
TEST(BlendCopy, RectanglesClipsAndEdgesCoverTheSamePixelsAsSdl) {
  OnEachPath([&] {
    struct Case {
      SDL_Rect from, to;
      bool clipped;
      SDL_Rect clip;
    };
    const std::vector<Case> cases = {
        {{0, 0, 50, 40}, {10, 10, 50, 40}, false, {}},
        {{3, 5, 7, 9}, {21, 17, 7, 9}, false, {}},       // a row of one block and three pixels
        {{13, 2, 1, 1}, {79, 59, 1, 1}, false, {}},      // the last pixel of the surface
        {{0, 0, 50, 40}, {-13, -7, 50, 40}, false, {}},  // past the left and top edges
        {{0, 0, 50, 40}, {45, 33, 50, 40}, false, {}},   // past the right and bottom edges
        {{0, 0, 50, 40}, {90, 10, 50, 40}, false, {}},   // outside
        {{5, 5, 40, 30}, {20, 15, 40, 30}, true, {25, 18, 13, 21}},
        {{5, 5, 40, 30}, {20, 15, 40, 30}, true, {-10, 40, 200, 100}},  // past the surface
        {{5, 5, 40, 30}, {20, 15, 40, 30}, true, {0, 0, 10, 10}},       // apart from the copy
    };
    std::mt19937 rng(3);
    SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 50, 40, 32, SDL_PIXELFORMAT_ARGB8888);
    for (int i = 0; i < 50 * 40; ++i) {
      // Fully clear and fully opaque runs among translucent pixels.
      const std::uint32_t kind = rng() % 4;
      const std::uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : rng() & 0xFF;
      static_cast<std::uint32_t*>(picture->pixels)[i] = a << 24 | (rng() & 0xFFFFFF);
    }
    for (const SDL_Color mod : {SDL_Color{255, 255, 255, 255}, SDL_Color{90, 255, 200, 170}}) {
      for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE("case " + std::to_string(i) + (mod.a == 255 ? " plain" : " modulated"));
        const Case& k = cases[i];
        Target sdl(80, 60), own(80, 60);
        sdl.Pattern();
        own.Pattern();
        SDL_Texture* tex = SDL_CreateTextureFromSurface(sdl.sdl, picture);
        for (Target* t : {&sdl, &own}) SDL_RenderSetClipRect(t->sdl, k.clipped ? &k.clip : nullptr);
        SdlCopy(sdl, tex, k.from, k.to, mod);
        ASSERT_TRUE(gui::BlendCopyInto(own.sdl, own.surface, picture, k.from, k.to, mod));
        EXPECT_EQ(own.Differing(sdl), 0);
        SDL_DestroyTexture(tex);
      }
    }
    // Left to SDL, nothing drawn: a stretched copy, a part not inside the picture, a scale, a
    // viewport, another render target.
    Target t(80, 60);
    t.Pattern();
    const auto before = t.Pixels();
    const SDL_Color white{255, 255, 255, 255};
    EXPECT_FALSE(
        gui::BlendCopyInto(t.sdl, t.surface, picture, {0, 0, 10, 10}, {0, 0, 20, 10}, white));
    EXPECT_FALSE(
        gui::BlendCopyInto(t.sdl, t.surface, picture, {45, 0, 10, 10}, {0, 0, 10, 10}, white));
    SDL_RenderSetScale(t.sdl, 2, 2);
    EXPECT_FALSE(
        gui::BlendCopyInto(t.sdl, t.surface, picture, {0, 0, 10, 10}, {0, 0, 10, 10}, white));
    SDL_RenderSetScale(t.sdl, 1, 1);
    const SDL_Rect view{5, 5, 40, 40};
    SDL_RenderSetViewport(t.sdl, &view);
    EXPECT_FALSE(
        gui::BlendCopyInto(t.sdl, t.surface, picture, {0, 0, 10, 10}, {0, 0, 10, 10}, white));
    SDL_RenderSetViewport(t.sdl, nullptr);
    SDL_Texture* target =
        SDL_CreateTexture(t.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, 8, 8);
    SDL_SetRenderTarget(t.sdl, target);
    EXPECT_FALSE(
        gui::BlendCopyInto(t.sdl, t.surface, picture, {0, 0, 10, 10}, {0, 0, 10, 10}, white));
    SDL_SetRenderTarget(t.sdl, nullptr);
    SDL_DestroyTexture(target);
    EXPECT_EQ(t.Pixels(), before);
    SDL_FreeSurface(picture);
  });
}

// A copy of a texture as it stands, blended or not: a streaming texture's pixels are read where
// the software renderer keeps them, a static one's are given; its own blend mode and modulation
// are taken; any other copy is left to SDL.
TEST(CopyTexture, CopiesATextureAsItStands) {
  std::mt19937 rng(8);
  Target sdl(64, 48), own(64, 48);
  SDL_Surface* picture = SDL_CreateRGBSurfaceWithFormat(0, 40, 30, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int i = 0; i < 40 * 30; ++i) static_cast<std::uint32_t*>(picture->pixels)[i] = rng();
  // Each target's streaming texture (its pixels written through a lock) and static texture.
  SDL_Texture* streaming[2];
  SDL_Texture* fixed[2];
  for (int i = 0; i < 2; ++i) {
    Target& t = i == 0 ? sdl : own;
    streaming[i] =
        SDL_CreateTexture(t.sdl, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, 40, 30);
    void* data = nullptr;
    int pitch = 0;
    ASSERT_EQ(SDL_LockTexture(streaming[i], nullptr, &data, &pitch), 0);
    for (int y = 0; y < 30; ++y)
      std::memcpy(static_cast<std::uint8_t*>(data) + y * pitch,
                  static_cast<std::uint8_t*>(picture->pixels) + y * picture->pitch, 40 * 4);
    SDL_UnlockTexture(streaming[i]);
    fixed[i] = SDL_CreateTextureFromSurface(t.sdl, picture);
  }
  struct Way {
    SDL_BlendMode mode;
    SDL_Color mod;
  };
  const Way ways[] = {{SDL_BLENDMODE_BLEND, {255, 255, 255, 255}},
                      {SDL_BLENDMODE_BLEND, {200, 30, 255, 99}},
                      {SDL_BLENDMODE_NONE, {255, 255, 255, 255}}};
  const SDL_Rect part{3, 4, 30, 20};
  for (const Way& way : ways) {
    for (const bool isStreaming : {true, false}) {
      SCOPED_TRACE(std::string(way.mode == SDL_BLENDMODE_NONE ? "unblended" : "blended") +
                   (way.mod.a == 255 ? "" : ", modulated") +
                   (isStreaming ? ", streaming" : ", static"));
      SDL_Texture* mine = isStreaming ? streaming[1] : fixed[1];
      SDL_Texture* theirs = isStreaming ? streaming[0] : fixed[0];
      const SDL_Surface* pixels = isStreaming ? nullptr : picture;
      sdl.Pattern();
      own.Pattern();
      for (SDL_Texture* tex : {mine, theirs}) {
        SDL_SetTextureBlendMode(tex, way.mode);
        SDL_SetTextureColorMod(tex, way.mod.r, way.mod.g, way.mod.b);
        SDL_SetTextureAlphaMod(tex, way.mod.a);
      }
      SDL_Rect to{10, 9, 40, 30};
      SDL_RenderCopy(sdl.sdl, theirs, nullptr, &to);
      ASSERT_TRUE(gui::CopyTextureInto(own.sdl, own.surface, mine, pixels, nullptr, to));
      to = {30, 25, 30, 20};  // a part, cut by the edge
      SDL_RenderCopy(sdl.sdl, theirs, &part, &to);
      ASSERT_TRUE(gui::CopyTextureInto(own.sdl, own.surface, mine, pixels, &part, to));
      SDL_RenderFlush(sdl.sdl);
      EXPECT_EQ(own.Differing(sdl), 0);
    }
  }
  // Nothing drawn: unblended but modulated, added, stretched, a static texture without its
  // pixels or with pixels of another size.
  const auto before = own.Pixels();
  const SDL_Rect to{0, 0, 40, 30};
  SDL_SetTextureBlendMode(streaming[1], SDL_BLENDMODE_NONE);
  SDL_SetTextureAlphaMod(streaming[1], 254);
  EXPECT_FALSE(gui::CopyTextureInto(own.sdl, own.surface, streaming[1], nullptr, nullptr, to));
  SDL_SetTextureAlphaMod(streaming[1], 255);
  SDL_SetTextureBlendMode(streaming[1], SDL_BLENDMODE_ADD);
  EXPECT_FALSE(gui::CopyTextureInto(own.sdl, own.surface, streaming[1], nullptr, nullptr, to));
  SDL_SetTextureBlendMode(streaming[1], SDL_BLENDMODE_BLEND);
  EXPECT_FALSE(
      gui::CopyTextureInto(own.sdl, own.surface, streaming[1], nullptr, nullptr, {0, 0, 41, 30}));
  EXPECT_FALSE(gui::CopyTextureInto(own.sdl, own.surface, fixed[1], nullptr, nullptr, to));
  SDL_Surface* other = SDL_CreateRGBSurfaceWithFormat(0, 20, 30, 32, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_FALSE(gui::CopyTextureInto(own.sdl, own.surface, fixed[1], other, nullptr, to));
  EXPECT_EQ(own.Pixels(), before);
  SDL_FreeSurface(other);
  for (SDL_Texture* tex : {streaming[0], streaming[1], fixed[0], fixed[1]}) SDL_DestroyTexture(tex);
  SDL_FreeSurface(picture);
}
