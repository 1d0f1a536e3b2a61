// Text measured and drawn from the glyph cache: the same pixels, widths, line heights and line
// breaks as SDL_ttf's own drawing of each line with a face freshly opened at that size, for
// Chinese text at sizes drawn alternately, in each alignment, for bold and thickened faces and
// for characters the face lacks; and glyphs rasterised once per face and size.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gui/Fonts.h"
#include "gui/GlyphCache.h"

namespace guitest {
namespace {

using gui::AlignType;
using gui::Fonts;

// A face opened afresh at a size, as SDL_ttf drew text before the cache.
struct FreshFace {
  TTF_Font* font = nullptr;
  FreshFace(const std::string& file, int size, bool thicken) {
    if (!TTF_WasInit()) TTF_Init();
    font = TTF_OpenFontIndex(file.c_str(), size, 2);
    if (font && thicken) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  }
  ~FreshFace() {
    if (font) TTF_CloseFont(font);
  }
  int Width(const std::string& s) const {
    int w = 0, h = 0;
    if (!s.empty()) TTF_SizeUTF8(font, s.c_str(), &w, &h);
    return w;
  }
};

// The layout's lines drawn by SDL_ttf, each blitted into a transparent canvas at its aligned
// place, as the renderer made labels before the cache.
SDL_Surface* DrawnBySdlTtf(const gui::TextLayout& layout, TTF_Font* font, AlignType align,
                           SDL_Color color) {
  const int w = std::max(1, static_cast<int>(std::ceil(layout.width)));
  const int h = std::max(1, static_cast<int>(std::ceil(layout.height)));
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (size_t i = 0; i < layout.lines.size(); ++i) {
    if (layout.lines[i].empty()) continue;
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, layout.lines[i].c_str(), color);
    const double lw = layout.lineWidths[i];
    const int x = align == AlignType::Left     ? 0
                  : align == AlignType::Center ? static_cast<int>((w - lw) / 2)
                                               : static_cast<int>(w - lw);
    SDL_Rect dst{x, static_cast<int>(i * layout.lineHeight), line->w, line->h};
    SDL_SetSurfaceBlendMode(line, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(line, nullptr, canvas, &dst);
    SDL_FreeSurface(line);
  }
  return canvas;
}

Uint32 Pixel(const SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) + y * s->pitch)[x];
}

// Every pixel's coverage equal, and the colour wherever a glyph covers it.
void ExpectSamePixels(const SDL_Surface* got, const SDL_Surface* want, Uint32 rgb) {
  ASSERT_EQ(got->w, want->w);
  ASSERT_EQ(got->h, want->h);
  int wrong = 0;
  for (int y = 0; y < got->h; ++y) {
    for (int x = 0; x < got->w; ++x) {
      const Uint32 a = Pixel(got, x, y), b = Pixel(want, x, y);
      if ((a >> 24) != (b >> 24) || ((a >> 24) && (a & 0xFFFFFF) != rgb)) {
        if (++wrong <= 3)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << a << " for " << b;
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

std::string RegularFile() {
  return Fonts::FileOf("Source");
}

TEST(GlyphCache, LabelsDrawAsSdlTtfDrewThemAtEverySizeAlignmentAndWeight) {
  if (RegularFile().empty()) GTEST_SKIP() << "no CJK font";
  // A font with no bold face of its own: its bold text is the regular face thickened.
  Fonts::Register("ThickenedOnly", RegularFile(), 2);
  struct Case {
    const char* font;
    bool bold;
    int size;
    AlignType align;
    double wrap;
  };
  // Sizes alternate, so that each is drawn again after another has filled the cache.
  const Case cases[] = {
      {"Source", false, 40, AlignType::Left, 0},
      {"Source", false, 13, AlignType::Center, 200},
      {"Source", true, 40, AlignType::Right, 500},
      {"Source", false, 72, AlignType::Left, 900},
      {"ThickenedOnly", true, 40, AlignType::Center, 500},
      {"Source", false, 40, AlignType::Center, 500},
      {"Source", false, 13, AlignType::Right, 0},
      {"ThickenedOnly", true, 25, AlignType::Left, 0},
  };
  // Chinese text and punctuation, digits, a character the face lacks (drawn as its missing-
  // glyph box), a zero-width space and lines of unequal widths.
  const std::string text =
      "欢迎登录，视力检查第3次《隐私政策》。\n请在𓀀五十厘米外训练：眼睛\u200b动，头不动。\n\n2024"
      "年";
  const SDL_Color color{20, 140, 60, 255};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.font) + " " + std::to_string(c.size) + (c.bold ? " bold" : "") +
                 " wrap " + std::to_string(static_cast<int>(c.wrap)));
    const bool thicken = c.bold && std::string(c.font) == "ThickenedOnly";
    FreshFace fresh(Fonts::FileOf(c.font, c.bold), c.size, thicken);
    ASSERT_TRUE(fresh.font);
    const gui::TextLayout layout = Fonts::Layout(text, c.font, c.size, c.bold, c.wrap);
    EXPECT_EQ(layout.lineHeight, TTF_FontLineSkip(fresh.font));
    ASSERT_EQ(layout.lines.size(), layout.lineWidths.size());
    for (size_t i = 0; i < layout.lines.size(); ++i)
      EXPECT_EQ(layout.lineWidths[i], fresh.Width(layout.lines[i])) << layout.lines[i];
    SDL_Surface* got = Fonts::Paint(layout, c.font, c.size, c.bold, c.align, 0x148C3CFF);
    SDL_Surface* want = DrawnBySdlTtf(layout, fresh.font, c.align, color);
    ASSERT_TRUE(got && want);
    ExpectSamePixels(got, want, 0x148C3C);
    SDL_FreeSurface(got);
    SDL_FreeSurface(want);
  }
}

// A face's glyphs are rasterised once at each size: drawing at other sizes in between keeps
// them, and drawing again rasterises nothing.
TEST(GlyphCache, EachSizeKeepsItsGlyphs) {
  if (RegularFile().empty()) GTEST_SKIP() << "no CJK font";
  const std::string text = "每天训练一到两次，每次十五分钟左右。";
  auto draw = [&](int size) {
    SDL_FreeSurface(Fonts::Paint(Fonts::Layout(text, "Source", size, false, 300), "Source", size,
                                 false, AlignType::Left, 0x000000FF));
  };
  draw(33);
  draw(17);
  const long long made = gui::GlyphCache::Rasterised();
  draw(33);
  draw(17);
  draw(33);
  EXPECT_EQ(gui::GlyphCache::Rasterised(), made);
  // A new size rasterises each of the text's 16 distinct characters once.
  draw(34);
  EXPECT_EQ(gui::GlyphCache::Rasterised() - made, 16);
  EXPECT_EQ(gui::GlyphCache::Find(RegularFile(), 2, false, 33),
            gui::GlyphCache::Find(RegularFile(), 2, false, 33));
  EXPECT_EQ(gui::GlyphCache::Find("/nonexistent/font.ttc", 0, false, 33), nullptr);
}

// Wrapped Chinese text breaks where SDL_ttf's measure put the breaks: as many characters as
// fit, a character exactly as wide as what is left still fitting.
TEST(GlyphCache, WrappedTextBreaksWhereSdlTtfMeasuredTheFit) {
  if (RegularFile().empty()) GTEST_SKIP() << "no CJK font";
  const int size = 38;
  FreshFace fresh(RegularFile(), size, false);
  ASSERT_TRUE(fresh.font);
  const std::string text = "每天训练一到两次每次十五分钟左右训练后向远处眺望休息2024年12月第3次";
  const int em = fresh.Width("字");
  for (double wrap : {em * 10.0 - 1, em * 10.0, em * 10.0 + 1, em * 7.5, 301.0, 123.0}) {
    SCOPED_TRACE(wrap);
    // The lines SDL_ttf's measure gives (this text has no punctuation to keep company, and its
    // last line is never one lone character at these widths).
    std::vector<std::string> want;
    for (size_t pos = 0; pos < text.size();) {
      const std::string rest = text.substr(pos);
      int extent = 0, count = 0;
      TTF_MeasureUTF8(fresh.font, rest.c_str(), static_cast<int>(wrap), &extent, &count);
      size_t bytes = 0;
      for (int i = 0; i < count && bytes < rest.size(); ++i)
        bytes += static_cast<unsigned char>(rest[bytes]) < 0x80 ? 1 : 3;
      // Digits of one number stay together: the break moves back to the last Chinese
      // character.
      while (bytes < rest.size() && bytes > 0 && static_cast<unsigned char>(rest[bytes]) < 0x80 &&
             static_cast<unsigned char>(rest[bytes - 1]) < 0x80)
        --bytes;
      want.push_back(rest.substr(0, bytes));
      pos += bytes;
    }
    EXPECT_EQ(Fonts::Layout(text, "Source", size, false, wrap).lines, want);
  }
}

}  // namespace
}  // namespace guitest
