// The glyphs text is measured and drawn with: for each font file, face, thickening and pixel
// size, each glyph's advance and its coverage (8-bit alpha with its offsets), rasterised once on
// first use and kept for the life of the program. Sizes do not evict each other: each face keeps
// one scaled size per pixel size, and a glyph is never loaded again once it is known.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace gui {

struct Glyph {
  int advance = 0;  // whole pixels to the next glyph's origin
  // The coverage's place from the glyph's origin on the baseline: `left` to the right,
  // `top` up to its first row.
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> coverage;  // width x height, row by row
};

class GlyphCache {
 public:
  // One face at one pixel size.
  class Sized {
   public:
    // The glyph of a character (the face's missing-glyph box when it has none); a reference
    // valid for the life of the program.
    const Glyph& Get(char32_t c);
    // Whether the character's glyph is known already (Get costs no rasterising).
    bool Has(char32_t c) const { return glyphs_.count(c) != 0; }
    int ascent = 0;    // baseline below the line's top
    int height = 0;    // a line's drawn height
    int lineSkip = 0;  // from one line's top to the next one's

   private:
    friend class GlyphCache;
    struct Impl;
    Impl* impl_ = nullptr;
    std::unordered_map<char32_t, Glyph> glyphs_;
  };

  // The face `faceIndex` of the font file at `pixelSize`, thickened (as a synthetic bold) when
  // asked; opened on first use. nullptr when the file does not open as a font.
  static Sized* Find(const std::string& file, int faceIndex, bool thicken, int pixelSize);
  // Opens a face (without a size) so that its first text costs no file loading; false when it
  // does not open.
  static bool Open(const std::string& file, int faceIndex);
  // Glyphs rasterised so far (each once per face and size).
  static long long Rasterised();
  // A font file mapped into memory once, for the life of the program (nullptr, 0 when it cannot
  // be read): faces read their glyphs from it without a system call each.
  static const void* Map(const std::string& file, std::size_t* size);
};

}  // namespace gui
