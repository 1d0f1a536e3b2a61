// Making a label's pixels: the six-line instructions paragraph of the settings (about 190
// Chinese characters, 38 px, wrapped at 1240 px) laid out and drawn from the glyph cache, with
// its glyphs known and with every glyph met for the first time (each run at a new pixel size
// from 28 to 48),
// beside SDL_ttf drawing the same lines (what labels were made with before the cache), and a
// glyph rasterised for the first time by FreeType and by SDL_ttf's per-glyph calls.
#include <SDL.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "gui/Fonts.h"
#include "gui/GlyphCache.h"

namespace {

const std::string kParagraph =
    "1．每天训练一到两次，每次十五分钟左右，训练后向远处眺望休息。\n"
    "2．训练时坐姿端正，眼睛离屏幕不少于五十厘米，屏幕亮度适中。\n"
    "3．按照视频和语音的提示完成每一个动作：眼睛动，头不动。\n"
    "4．戴眼镜的孩子请戴着眼镜训练（医生另有要求的除外）。\n"
    "5．眼睛酸痛、流泪或头晕时请马上停下来休息。\n"
    "6．训练是日常护眼的补充，不能代替治疗；弱视、斜视等请遵医嘱。";
constexpr int kSize = 38;
constexpr double kWrap = 1240;

std::u32string Characters() {
  std::u32string out;
  for (size_t i = 0; i < kParagraph.size();) {
    const auto c = static_cast<unsigned char>(kParagraph[i]);
    const int n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : 4;
    char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
    for (int k = 1; k < n; ++k) cp = (cp << 6) | (kParagraph[i + k] & 0x3F);
    if (cp != '\n' && out.find(cp) == std::u32string::npos) out += cp;
    i += n;
  }
  return out;
}

void MakeLabel(int size) {
  const gui::TextLayout layout = gui::Fonts::Layout(kParagraph, "", size, false, kWrap);
  SDL_Surface* s = gui::Fonts::Paint(layout, "", size, false, gui::AlignType::Left, 0x333333FF);
  benchmark::DoNotOptimize(s);
  SDL_FreeSurface(s);
}

void BM_LabelFromKnownGlyphs(benchmark::State& state) {
  MakeLabel(kSize);
  for (auto _ : state) MakeLabel(kSize);
}
BENCHMARK(BM_LabelFromKnownGlyphs)->Unit(benchmark::kMillisecond);

// Pixel sizes around the paragraph's that no other run has used: every glyph is rasterised.
int NextNewSize(int& at) {
  const int size = 28 + at++;
  return size >= kSize ? size + 1 : size;
}
constexpr int kNewSizes = 20;

void BM_LabelFromNewGlyphs(benchmark::State& state) {
  static int at = 0;
  for (auto _ : state) MakeLabel(NextNewSize(at));
}
BENCHMARK(BM_LabelFromNewGlyphs)->Unit(benchmark::kMillisecond)->Iterations(kNewSizes);

// The same lines drawn by SDL_ttf into one surface, as labels were made before the cache.
void BM_LabelBySdlTtf(benchmark::State& state) {
  const gui::TextLayout layout = gui::Fonts::Layout(kParagraph, "", kSize, false, kWrap);
  auto* font = static_cast<TTF_Font*>(gui::Fonts::Handle("", kSize, false));
  for (auto _ : state) {
    SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, static_cast<int>(layout.width),
                                                         static_cast<int>(layout.height), 32,
                                                         SDL_PIXELFORMAT_ARGB8888);
    for (size_t i = 0; i < layout.lines.size(); ++i) {
      int w = 0, h = 0;
      TTF_SizeUTF8(font, layout.lines[i].c_str(), &w, &h);
      SDL_Surface* line = TTF_RenderUTF8_Blended(font, layout.lines[i].c_str(), {51, 51, 51, 255});
      SDL_Rect dst{0, static_cast<int>(i * layout.lineHeight), line->w, line->h};
      SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(line, nullptr, canvas, &dst);
      SDL_FreeSurface(line);
    }
    benchmark::DoNotOptimize(canvas);
    SDL_FreeSurface(canvas);
  }
}
BENCHMARK(BM_LabelBySdlTtf)->Unit(benchmark::kMillisecond);

// Every distinct character of the paragraph rasterised for the first time (each run at a new
// size of the bold face), by the cache (FreeType) and by SDL_ttf's per-glyph metrics and
// rendering.
void BM_NewGlyphsByFreeType(benchmark::State& state) {
  const std::u32string chars = Characters();
  const std::string file = gui::Fonts::FileOf("", true);
  static int at = 0;
  for (auto _ : state) {
    gui::GlyphCache::Sized* face = gui::GlyphCache::Find(file, 2, false, NextNewSize(at));
    for (char32_t c : chars) benchmark::DoNotOptimize(face->Get(c).advance);
  }
  state.counters["glyphs"] = static_cast<double>(chars.size());
}
BENCHMARK(BM_NewGlyphsByFreeType)->Unit(benchmark::kMillisecond)->Iterations(kNewSizes);

void BM_NewGlyphsBySdlTtf(benchmark::State& state) {
  const std::u32string chars = Characters();
  static int at = 0;
  for (auto _ : state) {
    // Setting a size empties SDL_ttf's glyph cache.
    auto* font = static_cast<TTF_Font*>(gui::Fonts::Handle("", NextNewSize(at), true));
    for (char32_t c : chars) {
      int minx, maxx, miny, maxy, advance;
      TTF_GlyphMetrics32(font, c, &minx, &maxx, &miny, &maxy, &advance);
      SDL_Surface* s = TTF_RenderGlyph32_Blended(font, c, {51, 51, 51, 255});
      std::vector<std::uint8_t> coverage(static_cast<size_t>(s->w) * s->h);
      for (int y = 0; y < s->h; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < s->w; ++x) coverage[static_cast<size_t>(y) * s->w + x] = row[x] >> 24;
      }
      benchmark::DoNotOptimize(coverage.data());
      SDL_FreeSurface(s);
    }
  }
  state.counters["glyphs"] = static_cast<double>(chars.size());
}
BENCHMARK(BM_NewGlyphsBySdlTtf)->Unit(benchmark::kMillisecond)->Iterations(kNewSizes);

}  // namespace

BENCHMARK_MAIN();
