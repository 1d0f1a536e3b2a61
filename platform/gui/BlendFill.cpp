#include "gui/BlendFill.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__SSE2__) && defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
// Eight pixels at a time where the processor has AVX2, chosen when the program runs.
#define OVISEL_BLEND_AVX2 1
#include <immintrin.h>
#define AVX2_CODE __attribute__((target("avx2")))
#endif

namespace gui {

SDL_Rect SoftwareFillPixels(const SDL_FRect& r) {
  // SDL's software renderer cuts each coordinate toward zero and fills at least one pixel.
  return {static_cast<int>(r.x), static_cast<int>(r.y), SDL_max(static_cast<int>(r.w), 1),
          SDL_max(static_cast<int>(r.h), 1)};
}

namespace {

bool avx2Allowed = true;

bool Avx2() {
#if defined(OVISEL_BLEND_AVX2)
  static const bool has = __builtin_cpu_supports("avx2");
  return has && avx2Allowed;
#else
  return false;
#endif
}

// x / 255 rounded down, for 0 <= x < 65536.
inline std::uint32_t Div255(std::uint32_t x) {
  return (x * 0x8081u) >> 23;
}

#if defined(OVISEL_BLEND_AVX2)
// The rows' blends eight pixels at a time, as their SSE2 forms below four at a time (the same
// arithmetic in each 128-bit half). Each returns how many pixels it did (a multiple of eight).

AVX2_CODE inline __m256i Div255x16(__m256i x) {
  return _mm256_srli_epi16(_mm256_mulhi_epu16(x, _mm256_set1_epi16(static_cast<short>(0x8081))), 7);
}

AVX2_CODE int FillRowAvx2(std::uint32_t* px, int n, std::uint32_t inva, std::uint32_t add) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i k = _mm256_set1_epi16(static_cast<short>(inva));
  const __m256i plus = _mm256_set1_epi32(static_cast<int>(add));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(px + i));
    const __m256i lo = Div255x16(_mm256_mullo_epi16(_mm256_unpacklo_epi8(d, zero), k));
    const __m256i hi = Div255x16(_mm256_mullo_epi16(_mm256_unpackhi_epi8(d, zero), k));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(px + i),
                        _mm256_add_epi8(_mm256_packus_epi16(lo, hi), plus));
  }
  return i;
}

AVX2_CODE inline __m256i PlainAvx2(__m256i src, __m256i dst) {
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, 0xFF), 0xFF);
  const __m256i alphaLanes = _mm256_set1_epi64x(0x00FF000000000000LL);
  const __m256i s = _mm256_mulhi_epu16(_mm256_or_si256(src, alphaLanes), _mm256_slli_epi16(a, 8));
  const __m256i t =
      _mm256_mulhi_epu16(dst, _mm256_slli_epi16(_mm256_sub_epi16(_mm256_set1_epi16(255), a), 8));
  return _mm256_add_epi16(s, t);
}

AVX2_CODE int PlainRowAvx2(const std::uint32_t* s, std::uint32_t* d, int n) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i a = _mm256_and_si256(src, alpha);
    const __m256i keep = _mm256_cmpeq_epi32(a, zero), take = _mm256_cmpeq_epi32(a, alpha);
    const int none = _mm256_movemask_epi8(keep);
    if (none == -1) continue;
    const int opaque = _mm256_movemask_epi8(take);
    if (opaque == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), src);
      continue;
    }
    const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    __m256i out = _mm256_packus_epi16(
        PlainAvx2(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dst, zero)),
        PlainAvx2(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dst, zero)));
    if (none | opaque) out = _mm256_blendv_epi8(_mm256_blendv_epi8(out, dst, keep), src, take);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), out);
  }
  return i;
}

AVX2_CODE inline __m256i ModulatedAvx2(__m256i src, __m256i dst, __m256i m) {
  const __m256i full = _mm256_set1_epi16(255);
  const __m256i alphaLanes = _mm256_set1_epi64x(static_cast<long long>(0xFFFF000000000000ULL));
  src = Div255x16(_mm256_mullo_epi16(src, m));
  const __m256i a = _mm256_shufflehi_epi16(_mm256_shufflelo_epi16(src, 0xFF), 0xFF);
  src = Div255x16(_mm256_mullo_epi16(src, _mm256_blendv_epi8(a, full, alphaLanes)));
  return _mm256_add_epi16(src, Div255x16(_mm256_mullo_epi16(dst, _mm256_sub_epi16(full, a))));
}

AVX2_CODE int ModulatedRowAvx2(const std::uint32_t* s, std::uint32_t* d, int n, SDL_Color mod) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i alpha = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  // Channel order in memory: blue, green, red, alpha.
  const __m256i m = _mm256_set1_epi64x(static_cast<long long>(
      static_cast<std::uint64_t>(mod.b) | static_cast<std::uint64_t>(mod.g) << 16 |
      static_cast<std::uint64_t>(mod.r) << 32 | static_cast<std::uint64_t>(mod.a) << 48));
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    const __m256i src = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    // Pixels without alpha leave what lies beneath.
    if (_mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_and_si256(src, alpha), zero)) == -1)
      continue;
    const __m256i dst = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i lo =
        ModulatedAvx2(_mm256_unpacklo_epi8(src, zero), _mm256_unpacklo_epi8(dst, zero), m);
    const __m256i hi =
        ModulatedAvx2(_mm256_unpackhi_epi8(src, zero), _mm256_unpackhi_epi8(dst, zero), m);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(lo, hi));
  }
  return i;
}
#endif

void BlendRow(std::uint32_t* px, int n, std::uint32_t inva, std::uint32_t add) {
  int i = 0;
#if defined(OVISEL_BLEND_AVX2)
  if (Avx2()) i = FillRowAvx2(px, n, inva, add);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i k = _mm_set1_epi16(static_cast<short>(inva));
  const __m128i magic = _mm_set1_epi16(static_cast<short>(0x8081));
  const __m128i plus = _mm_set1_epi32(static_cast<int>(add));
  for (; i + 4 <= n; i += 4) {
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
    __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), k);
    __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), k);
    lo = _mm_srli_epi16(_mm_mulhi_epu16(lo, magic), 7);
    hi = _mm_srli_epi16(_mm_mulhi_epu16(hi, magic), 7);
    // No channel passes 255: (255 - a) * d / 255 <= 255 - a and c * a / 255 <= a.
    __m128i out = _mm_add_epi8(_mm_packus_epi16(lo, hi), plus);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(px + i), out);
  }
#endif
  for (; i < n; ++i) {
    const std::uint32_t d = px[i];
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
      out |= (Div255(inva * ((d >> shift) & 0xFF)) + ((add >> shift) & 0xFF)) << shift;
    px[i] = out;
  }
}

}  // namespace

bool UseAvx2Blends(bool allow) {
  avx2Allowed = allow;
  return Avx2();
}

void BlendFill(SDL_Surface* surface, const SDL_Rect& area, SDL_Color c) {
  if (area.w <= 0 || area.h <= 0) return;
  const std::uint32_t a = c.a, inva = 255 - a;
  const std::uint32_t add =
      (a << 24) | (Div255(c.r * a) << 16) | (Div255(c.g * a) << 8) | Div255(c.b * a);
  auto* base = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = area.y; y < area.y + area.h; ++y) {
    auto* row =
        reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * surface->pitch) +
        area.x;
    BlendRow(row, area.w, inva, add);
  }
}

namespace {

#if defined(__SSE2__)
// Two pixels in 16-bit lanes: colour and alpha modulated by `m`, premultiplied, laid over `dst`.
inline __m128i BlendModulated2(__m128i src, __m128i dst, __m128i m) {
  const __m128i magic = _mm_set1_epi16(static_cast<short>(0x8081));
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, -1, 0, 0, 0, -1);
  auto div255 = [&](__m128i x) { return _mm_srli_epi16(_mm_mulhi_epu16(x, magic), 7); };
  src = div255(_mm_mullo_epi16(src, m));
  const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
  const __m128i premultiplier =
      _mm_or_si128(_mm_andnot_si128(alphaLanes, a), _mm_and_si128(alphaLanes, full));
  src = div255(_mm_mullo_epi16(src, premultiplier));
  return _mm_add_epi16(src, div255(_mm_mullo_epi16(dst, _mm_sub_epi16(full, a))));
}

// Four pixels: `src` modulated by `m` and laid over `dst`.
inline __m128i BlendModulated4(__m128i src, __m128i dst, __m128i m) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i lo = BlendModulated2(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero), m);
  const __m128i hi = BlendModulated2(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero), m);
  return _mm_packus_epi16(lo, hi);
}

inline __m128i Modulation(SDL_Color mod) {
  // Channel order in memory: blue, green, red, alpha.
  return _mm_setr_epi16(mod.b, mod.g, mod.r, mod.a, mod.b, mod.g, mod.r, mod.a);
}
#endif

inline std::uint32_t BlendModulated(std::uint32_t p, std::uint32_t q, SDL_Color mod) {
  const std::uint32_t sa = Div255((p >> 24) * mod.a);
  std::uint32_t out = (sa + Div255((255 - sa) * (q >> 24))) << 24;
  const std::uint8_t mods[3] = {mod.b, mod.g, mod.r};
  for (int k = 0; k < 3; ++k) {
    const int shift = 8 * k;
    const std::uint32_t c = Div255(Div255(((p >> shift) & 0xFF) * mods[k]) * sa);
    out |= (c + Div255((255 - sa) * ((q >> shift) & 0xFF))) << shift;
  }
  return out;
}

// Blends the source pixels s[column[i]] over d[i], i < n: modulated, premultiplied, laid over.
void BlendPixels(const std::uint32_t* s, const int* column, std::uint32_t* d, int n,
                 SDL_Color mod) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i m = Modulation(mod);
  for (; i + 4 <= n; i += 4) {
    // Columns never step back: three steps of three are four neighbours, read at once.
    const __m128i src =
        column[i + 3] == column[i] + 3
            ? _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + column[i]))
            : _mm_setr_epi32(static_cast<int>(s[column[i]]), static_cast<int>(s[column[i + 1]]),
                             static_cast<int>(s[column[i + 2]]),
                             static_cast<int>(s[column[i + 3]]));
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), BlendModulated4(src, dst, m));
  }
#endif
  for (; i < n; ++i) d[i] = BlendModulated(s[column[i]], d[i], mod);
}

// One to one, modulated: as BlendPixels with every column in its place.
void BlendRowModulated(const std::uint32_t* s, std::uint32_t* d, int n, SDL_Color mod) {
  int i = 0;
#if defined(OVISEL_BLEND_AVX2)
  if (Avx2()) i = ModulatedRowAvx2(s, d, n, mod);
#endif
#if defined(__SSE2__)
  const __m128i m = Modulation(mod);
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  for (; i + 4 <= n; i += 4) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    // Pixels without alpha leave what lies beneath.
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(src, alpha), _mm_setzero_si128())) ==
        0xFFFF)
      continue;
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), BlendModulated4(src, dst, m));
  }
#endif
  for (; i < n; ++i) d[i] = BlendModulated(s[i], d[i], mod);
}

// One to one, unmodulated, as SDL's blit does it: a pixel without alpha leaves the destination,
// an opaque one replaces it, any other gives each channel (s * a >> 8) + (d * (255 - a) >> 8),
// the alpha channel counting s as 255.
inline std::uint32_t BlendPlain(std::uint32_t p, std::uint32_t q) {
  const std::uint32_t a = p >> 24;
  if (a == 0) return q;
  if (a == 255) return p;
  std::uint32_t out = ((255 * a >> 8) + (((q >> 24) * (255 - a)) >> 8)) << 24;
  for (int shift = 0; shift < 24; shift += 8)
    out |= ((((p >> shift) & 0xFF) * a >> 8) + (((q >> shift) & 0xFF) * (255 - a) >> 8)) << shift;
  return out;
}

void BlendRowPlain(const std::uint32_t* s, std::uint32_t* d, int n) {
  int i = 0;
#if defined(OVISEL_BLEND_AVX2)
  if (Avx2()) i = PlainRowAvx2(s, d, n);
#endif
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
  const __m128i full = _mm_set1_epi16(255);
  const __m128i alphaLanes = _mm_setr_epi16(0, 0, 0, 255, 0, 0, 0, 255);
  // (x * a) >> 8 in 16-bit lanes as the high half of x * (a << 8).
  auto blend2 = [&](__m128i src, __m128i dst) {
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xFF), 0xFF);
    const __m128i s = _mm_mulhi_epu16(_mm_or_si128(src, alphaLanes), _mm_slli_epi16(a, 8));
    const __m128i t = _mm_mulhi_epu16(dst, _mm_slli_epi16(_mm_sub_epi16(full, a), 8));
    return _mm_add_epi16(s, t);
  };
  for (; i + 4 <= n; i += 4) {
    const __m128i src = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i a = _mm_and_si128(src, alpha);
    const int none = _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero));
    if (none == 0xFFFF) continue;
    const int opaque = _mm_movemask_epi8(_mm_cmpeq_epi32(a, alpha));
    if (opaque == 0xFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), src);
      continue;
    }
    const __m128i dst = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    __m128i out =
        _mm_packus_epi16(blend2(_mm_unpacklo_epi8(src, zero), _mm_unpacklo_epi8(dst, zero)),
                         blend2(_mm_unpackhi_epi8(src, zero), _mm_unpackhi_epi8(dst, zero)));
    if (none | opaque) {
      const __m128i keep = _mm_cmpeq_epi32(a, zero), take = _mm_cmpeq_epi32(a, alpha);
      out = _mm_or_si128(_mm_andnot_si128(_mm_or_si128(keep, take), out),
                         _mm_or_si128(_mm_and_si128(keep, dst), _mm_and_si128(take, src)));
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), out);
  }
#endif
  for (; i < n; ++i) d[i] = BlendPlain(s[i], d[i]);
}

}  // namespace

void BlendCopyScaled(const SDL_Surface* src, const SDL_Rect& from, SDL_Surface* surface,
                     const SDL_Rect& to, SDL_Color mod) {
  if (to.w <= 0 || to.h <= 0 || from.w <= 0 || from.h <= 0) return;
  const std::uint32_t incx = (static_cast<std::uint32_t>(from.w) << 16) / to.w;
  const std::uint32_t incy = (static_cast<std::uint32_t>(from.h) << 16) / to.h;
  // The source column of each pixel of a row (the same for every row).
  thread_local std::vector<int> column;
  column.resize(static_cast<size_t>(to.w));
  std::uint32_t posx = incx / 2;
  for (int x = 0; x < to.w; ++x, posx += incx)
    column[static_cast<size_t>(x)] = from.x + static_cast<int>(posx >> 16);
  const auto* srcBase = static_cast<const std::uint8_t*>(src->pixels);
  auto* dstBase = static_cast<std::uint8_t*>(surface->pixels);
  // A narrow copy reads a new line of the source each row: the rows a few ahead are asked for
  // early, so that the reads do not wait on memory one by one.
  constexpr int kAhead = 8;
  const int lastColumn = column[static_cast<size_t>(to.w - 1)];
  auto sourceRow = [&](std::uint32_t pos) {
    return reinterpret_cast<const std::uint32_t*>(
        srcBase + static_cast<std::ptrdiff_t>(from.y + (pos >> 16)) * src->pitch);
  };
  std::uint32_t posy = incy / 2;
  for (int y = 0; y < to.h; ++y, posy += incy) {
    const auto* s = sourceRow(posy);
#if defined(__SSE2__)
    if (y + kAhead < to.h) {
      const auto* ahead = sourceRow(posy + kAhead * incy);
      _mm_prefetch(reinterpret_cast<const char*>(ahead + column[0]), _MM_HINT_T0);
      _mm_prefetch(reinterpret_cast<const char*>(ahead + lastColumn), _MM_HINT_T0);
    }
#endif
    auto* d = reinterpret_cast<std::uint32_t*>(dstBase + static_cast<std::ptrdiff_t>(to.y + y) *
                                                             surface->pitch) +
              to.x;
    BlendPixels(s, column.data(), d, to.w, mod);
  }
}

namespace {

// Where `renderer` draws straight into `surface` with nothing between: no other render target,
// no scale, a viewport over the whole surface, the pixel format the blends are made for.
bool DrawsStraightInto(SDL_Renderer* renderer, SDL_Surface* surface) {
  if (!renderer || !surface || !surface->pixels) return false;
  if (surface->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(surface)) return false;
  if (SDL_GetRenderTarget(renderer) != nullptr) return false;
  float sx = 0, sy = 0;
  SDL_RenderGetScale(renderer, &sx, &sy);
  if (sx != 1.0f || sy != 1.0f) return false;
  SDL_Rect view;
  SDL_RenderGetViewport(renderer, &view);
  return view.x == 0 && view.y == 0 && view.w == surface->w && view.h == surface->h;
}

}  // namespace

bool BlendCopyScaledInto(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Surface* src,
                         const SDL_Rect& from, const SDL_Rect& to, SDL_Color mod) {
  if (!DrawsStraightInto(renderer, surface) || !src || !src->pixels) return false;
  if (src->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(src)) return false;
  if (from.w == to.w && from.h == to.h) return false;
  if (from.w <= 0 || from.h <= 0 || to.w <= 0 || to.h <= 0 || from.x < 0 || from.y < 0 ||
      from.x + from.w > src->w || from.y + from.h > src->h)
    return false;
  SDL_Rect bounds{0, 0, surface->w, surface->h};
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer, &clip);
    if (!SDL_IntersectRect(&clip, &bounds, &bounds)) return false;
  }
  // Cut by nothing: SDL maps a cut copy otherwise.
  if (to.x < bounds.x || to.y < bounds.y || to.x + to.w > bounds.x + bounds.w ||
      to.y + to.h > bounds.y + bounds.h)
    return false;
  SDL_RenderFlush(renderer);
  BlendCopyScaled(src, from, surface, to, mod);
  return true;
}

namespace {

// The pixels of a picture: rows of ARGB8888 `pitch` bytes apart.
struct Source {
  const std::uint8_t* pixels;
  int pitch, w, h;
};

// Blended (`blend`) or, unblended and unmodulated, copied as they are.
void CopyRows(const Source& src, const SDL_Rect& from, SDL_Surface* surface, SDL_Point to,
              SDL_Color mod, bool blend) {
  const bool plain = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
  auto* dstBase = static_cast<std::uint8_t*>(surface->pixels);
  for (int y = 0; y < from.h; ++y) {
    const auto* s = reinterpret_cast<const std::uint32_t*>(
                        src.pixels + static_cast<std::ptrdiff_t>(from.y + y) * src.pitch) +
                    from.x;
    auto* d = reinterpret_cast<std::uint32_t*>(dstBase + static_cast<std::ptrdiff_t>(to.y + y) *
                                                             surface->pitch) +
              to.x;
    if (!blend)
      std::memcpy(d, s, static_cast<size_t>(from.w) * 4);
    else if (plain)
      BlendRowPlain(s, d, from.w);
    else
      BlendRowModulated(s, d, from.w, mod);
  }
}

// Whether a one-to-one copy of `from` of `src` to `to` can be made here (DrawsStraightInto
// checked): the sizes equal, the part inside the picture.
bool OneToOne(const Source& src, const SDL_Rect& from, const SDL_Rect& to) {
  return from.w == to.w && from.h == to.h && from.w > 0 && from.h > 0 && from.x >= 0 &&
         from.y >= 0 && from.x + from.w <= src.w && from.y + from.h <= src.h;
}

// The copy, cut by the renderer's clip and the surface's edges as a plain rectangle: the part of
// the source under what is left.
void CopyCut(SDL_Renderer* renderer, SDL_Surface* surface, const Source& src, const SDL_Rect& from,
             const SDL_Rect& to, SDL_Color mod, bool blend) {
  SDL_Rect bounds{0, 0, surface->w, surface->h};
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer, &clip);
    if (!SDL_IntersectRect(&clip, &bounds, &bounds)) return;
  }
  SDL_Rect inside;
  if (!SDL_IntersectRect(&to, &bounds, &inside)) return;
  // What SDL still holds to draw goes first.
  SDL_RenderFlush(renderer);
  const SDL_Rect part{from.x + inside.x - to.x, from.y + inside.y - to.y, inside.w, inside.h};
  CopyRows(src, part, surface, {inside.x, inside.y}, mod, blend);
}

}  // namespace

void BlendCopy(const SDL_Surface* src, const SDL_Rect& from, SDL_Surface* surface, SDL_Point to,
               SDL_Color mod) {
  if (from.w <= 0 || from.h <= 0) return;
  CopyRows({static_cast<const std::uint8_t*>(src->pixels), src->pitch, src->w, src->h}, from,
           surface, to, mod, true);
}

namespace {

// A copy of `from` of `src` to `to`, blended or not, after the checks of BlendCopyInto.
bool CopyInto(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Surface* src,
              const SDL_Rect& from, const SDL_Rect& to, SDL_Color mod, bool blend) {
  if (!DrawsStraightInto(renderer, surface) || !src || !src->pixels ||
      src->format->format != SDL_PIXELFORMAT_ARGB8888 || SDL_MUSTLOCK(src))
    return false;
  const Source source{static_cast<const std::uint8_t*>(src->pixels), src->pitch, src->w, src->h};
  if (!OneToOne(source, from, to)) return false;
  CopyCut(renderer, surface, source, from, to, mod, blend);
  return true;
}

}  // namespace

bool BlendCopyInto(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_Surface* src,
                   const SDL_Rect& from, const SDL_Rect& to, SDL_Color mod) {
  return CopyInto(renderer, surface, src, from, to, mod, true);
}

bool CopyTextureInto(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Texture* texture,
                     const SDL_Surface* pixels, const SDL_Rect* from, const SDL_Rect& to) {
  if (!texture || !DrawsStraightInto(renderer, surface)) return false;
  Uint32 format = 0;
  int access = 0, w = 0, h = 0;
  SDL_BlendMode mode;
  if (SDL_QueryTexture(texture, &format, &access, &w, &h) != 0 ||
      SDL_GetTextureBlendMode(texture, &mode) != 0 || format != SDL_PIXELFORMAT_ARGB8888)
    return false;
  SDL_Color mod;
  SDL_GetTextureColorMod(texture, &mod.r, &mod.g, &mod.b);
  SDL_GetTextureAlphaMod(texture, &mod.a);
  const bool plain = mod.r == 255 && mod.g == 255 && mod.b == 255 && mod.a == 255;
  // Blended, or an unmodulated copy without blending: the pixels as they are.
  const bool blend = mode == SDL_BLENDMODE_BLEND;
  if (!blend && !(mode == SDL_BLENDMODE_NONE && plain)) return false;
  const SDL_Rect whole{0, 0, w, h};
  const SDL_Rect& part = from ? *from : whole;
  if (pixels) {
    if (pixels->w != w || pixels->h != h) return false;
    return CopyInto(renderer, surface, pixels, part, to, mod, blend);
  }
  // A streaming texture of the software renderer is a surface of its own: locking it gives
  // that surface's pixels.
  SDL_RendererInfo info;
  if (access != SDL_TEXTUREACCESS_STREAMING || SDL_GetRendererInfo(renderer, &info) != 0 ||
      (info.flags & SDL_RENDERER_SOFTWARE) == 0)
    return false;
  void* data = nullptr;
  int pitch = 0;
  if (!OneToOne({nullptr, 0, w, h}, part, to)) return false;
  if (SDL_LockTexture(texture, nullptr, &data, &pitch) != 0) return false;
  CopyCut(renderer, surface, {static_cast<const std::uint8_t*>(data), pitch, w, h}, part, to, mod,
          blend);
  SDL_UnlockTexture(texture);
  return true;
}

bool BlendFillRects(SDL_Renderer* renderer, SDL_Surface* surface, const SDL_FRect* rects, int n) {
  if (n <= 0 || !DrawsStraightInto(renderer, surface)) return false;
  SDL_BlendMode mode;
  if (SDL_GetRenderDrawBlendMode(renderer, &mode) != 0 || mode != SDL_BLENDMODE_BLEND) return false;
  for (int i = 0; i < n; ++i) {
    const SDL_FRect& r = rects[i];
    if (!(r.w > 0 && r.h > 0) || !(std::fabs(r.x) < 1e8f && std::fabs(r.y) < 1e8f) ||
        !(r.w < 1e8f && r.h < 1e8f))
      return false;
  }
  SDL_Rect bounds{0, 0, surface->w, surface->h};
  if (SDL_RenderIsClipEnabled(renderer)) {
    SDL_Rect clip;
    SDL_RenderGetClipRect(renderer, &clip);
    if (!SDL_IntersectRect(&clip, &bounds, &bounds)) return true;  // draws nothing
  }
  SDL_Color c;
  SDL_GetRenderDrawColor(renderer, &c.r, &c.g, &c.b, &c.a);
  // What SDL still holds to draw goes first.
  SDL_RenderFlush(renderer);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
  for (int i = 0; i < n; ++i) {
    const SDL_Rect want = SoftwareFillPixels(rects[i]);
    SDL_Rect inside;
    if (SDL_IntersectRect(&want, &bounds, &inside)) BlendFill(surface, inside, c);
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  return true;
}

}  // namespace gui
