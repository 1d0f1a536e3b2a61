#include "gui/Fonts.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

#include "engine/Log.h"
#include "gui/GlyphCache.h"

namespace gui {

namespace {
struct FontFile {
  std::string file;
  int face = 0;
  std::string boldFile;  // "" = thicken the regular face
  int boldFace = 0;
};
std::map<std::string, FontFile>& Registry() {
  static auto* registry = new std::map<std::string, FontFile>();
  return *registry;
}
// One open face per font file, face index and synthetic boldness, set to the size asked for
// last. Opening a face costs far more than drawing with it (the CJK font's tables are read and
// copied each time), and a face set to another size draws exactly as one opened at that size.
using FaceKey = std::tuple<std::string, int, bool>;
struct Face {
  TTF_Font* font = nullptr;
  int size = 0;
};
std::map<FaceKey, Face>& Open() {
  static auto* open = new std::map<FaceKey, Face>();
  return *open;
}
TTF_Font* OpenFile(const std::string& file, int size, int index) {
  size_t bytes = 0;
  const void* data = GlyphCache::Map(file, &bytes);
  if (data && bytes <= static_cast<size_t>(INT_MAX)) {
    if (SDL_RWops* rw = SDL_RWFromConstMem(data, static_cast<int>(bytes)))
      if (TTF_Font* f = TTF_OpenFontIndexRW(rw, 1, size, index)) return f;
  }
  return TTF_OpenFontIndex(file.c_str(), size, index);
}
TTF_Font* OpenFace(const FaceKey& key, int size) {
  auto it = Open().find(key);
  if (it == Open().end()) {
    TTF_Font* f = OpenFile(std::get<0>(key), size, std::get<1>(key));
    if (f && std::get<2>(key)) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    Open().emplace(key, Face{f, size});
    return f;
  }
  Face& face = it->second;
  // Setting a size empties the face's glyph cache, so it is set only when it changes.
  if (face.font && face.size != size) {
    if (TTF_SetFontSize(face.font, size) != 0) return nullptr;
    face.size = size;
  }
  return face.font;
}
bool gDefaultTried = false;

// Index of the Simplified Chinese face in the Noto Sans CJK collections.
constexpr int kChineseFace = 2;

size_t Utf8CharLen(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c >> 5) == 0x6) return 2;
  if ((c >> 4) == 0xE) return 3;
  if ((c >> 3) == 0x1E) return 4;
  return 1;
}
}  // namespace

void Fonts::Register(const std::string& name, const std::string& file, int faceIndex) {
  // Faces are kept by file: a name registered again simply leads to another file's face.
  Registry()[name] = {file, faceIndex, "", 0};
}

void Fonts::RegisterBold(const std::string& name, const std::string& file, int faceIndex) {
  auto it = Registry().find(name);
  if (it == Registry().end()) {
    engine::Log::Error("UI: bold face for the unknown font \"" + name + "\"");
    return;
  }
  it->second.boldFile = file;
  it->second.boldFace = faceIndex;
}

bool Fonts::RegisterDefault() {
  gDefaultTried = true;
  const char* candidates[] = {"/usr/share/fonts/opentype/noto/NotoSansCJK-Medium.ttc",
                              "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc"};
  const char* bold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
  for (const char* c : candidates) {
    if (std::filesystem::exists(c)) {
      for (const char* name : {"SourceHanSans-Medium", kDefaultFont}) {
        Register(name, c, kChineseFace);
        if (std::filesystem::exists(bold)) RegisterBold(name, bold, kChineseFace);
      }
      return true;
    }
  }
  engine::Log::Error(
      "UI: the default font \"SourceHanSans-Medium\" (Noto Sans CJK) is not installed");
  return false;
}

std::string Fonts::FileOf(const std::string& name, bool bold) {
  if (!gDefaultTried) RegisterDefault();
  auto it = Registry().find(name.empty() ? kDefaultFont : name);
  if (it == Registry().end()) return "";
  return bold && !it->second.boldFile.empty() ? it->second.boldFile : it->second.file;
}

void Fonts::OpenFaces(const std::string& font) {
  if (!gDefaultTried) RegisterDefault();
  auto reg = Registry().find(font.empty() ? kDefaultFont : font);
  if (reg == Registry().end()) return;
  GlyphCache::Open(reg->second.file, reg->second.face);
  if (!reg->second.boldFile.empty()) GlyphCache::Open(reg->second.boldFile, reg->second.boldFace);
}

void* Fonts::Handle(const std::string& font, int size, bool bold) {
  if (!gDefaultTried) RegisterDefault();
  if (!TTF_WasInit() && TTF_Init() != 0) {
    engine::Log::Error(std::string("UI: cannot start the text renderer: ") + TTF_GetError());
    return nullptr;
  }
  std::string name = font.empty() ? kDefaultFont : font;
  size = std::max(1, size);
  // Nothing keeps a handle past one call: the face is set to the size each caller asks for.
  auto reg = Registry().find(name);
  if (reg == Registry().end()) reg = Registry().find(kDefaultFont);
  if (reg == Registry().end()) return nullptr;
  const FontFile& ff = reg->second;
  if (bold && !ff.boldFile.empty()) {
    const FaceKey key{ff.boldFile, ff.boldFace, false};
    const bool known = Open().count(key) != 0;
    if (TTF_Font* f = OpenFace(key, size)) return f;
    if (!known)
      engine::Log::Error("UI: cannot open the bold face of font \"" + name +
                         "\": " + TTF_GetError());
  }
  const FaceKey key{ff.file, ff.face, bold};
  const bool known = Open().count(key) != 0;
  TTF_Font* f = OpenFace(key, size);
  if (!f && !known) engine::Log::Error("UI: cannot open font \"" + name + "\": " + TTF_GetError());
  return f;
}

namespace {

// The face text of a font is measured and drawn with at a pixel size: the bold face when asked
// for and it opens, else the regular one (thickened for bold).
GlyphCache::Sized* SizedFace(const std::string& font, int size, bool bold) {
  if (!gDefaultTried) Fonts::RegisterDefault();
  const std::string name = font.empty() ? Fonts::kDefaultFont : font;
  auto reg = Registry().find(name);
  if (reg == Registry().end()) reg = Registry().find(Fonts::kDefaultFont);
  if (reg == Registry().end()) return nullptr;
  const FontFile& ff = reg->second;
  // Each file that does not open is reported once.
  static auto* reported = new std::set<std::string>();
  if (bold && !ff.boldFile.empty()) {
    if (GlyphCache::Sized* s = GlyphCache::Find(ff.boldFile, ff.boldFace, false, size)) return s;
    if (reported->insert(ff.boldFile).second)
      engine::Log::Error("UI: cannot open the bold face of font \"" + name + "\" (" + ff.boldFile +
                         ")");
  }
  GlyphCache::Sized* s = GlyphCache::Find(ff.file, ff.face, bold, size);
  if (!s && reported->insert(ff.file).second)
    engine::Log::Error("UI: cannot open font \"" + name + "\" (" + ff.file + ")");
  return s;
}

}  // namespace

namespace {

// Decodes the character that starts at `at`.
char32_t CodePointAt(const std::string& s, size_t at) {
  const auto c = static_cast<unsigned char>(s[at]);
  const size_t n = Utf8CharLen(c);
  char32_t cp = n == 1 ? c : c & (0xFF >> (n + 1));
  for (size_t i = 1; i < n && at + i < s.size(); ++i) {
    cp = (cp << 6) | (static_cast<unsigned char>(s[at + i]) & 0x3F);
  }
  return cp;
}

// Start of the character before `at`.
size_t PreviousChar(const std::string& s, size_t at) {
  size_t i = at;
  do {
    --i;
  } while (i > 0 && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80);
  return i;
}

// Punctuation that never starts a line (closing marks, commas and stops).
bool NeverStartsLine(char32_t c) {
  static const std::u32string marks = U"，。、；：？！）》」』】〉”’…—·,.;:?!)]}%";
  return marks.find(c) != std::u32string::npos;
}

// Punctuation that never ends a line (opening marks).
bool NeverEndsLine(char32_t c) {
  static const std::u32string marks = U"（《「『【〈“‘([{";
  return marks.find(c) != std::u32string::npos;
}

// Characters of the wide scripts (Chinese, Japanese kana, full-width forms and their
// punctuation): a line may break on either side of one.
bool IsWide(char32_t c) {
  return c >= 0x2E80;
}

// A line may begin at `at`: right after a space, or where a wide character meets another
// character. Between two letters or digits of a word it may not.
bool MayBreakBefore(const std::string& s, size_t at) {
  if (at == 0 || at >= s.size()) return false;
  const size_t prev = PreviousChar(s, at);
  if (s[prev] == ' ') return true;
  return IsWide(CodePointAt(s, prev)) || IsWide(CodePointAt(s, at));
}

}  // namespace

// Moves a break between two characters of Chinese text so that the next line does not start
// with a closing mark, this line does not end with an opening one, and the paragraph's last line
// is not one lone character: characters move down to the next line, never up past the width.
size_t Fonts::KeepLineBreakRules(const std::string& rest, size_t bytes) {
  size_t at = bytes;
  // A lone character left for the last line takes one more with it.
  if (at + Utf8CharLen(static_cast<unsigned char>(rest[at])) >= rest.size() && at > 0) {
    at = PreviousChar(rest, at);
  }
  for (int moved = 0; moved < 3 && at > 0; ++moved) {
    const size_t prev = PreviousChar(rest, at);
    if (NeverStartsLine(CodePointAt(rest, at)) || NeverEndsLine(CodePointAt(rest, prev))) {
      at = prev;
    } else {
      break;
    }
  }
  return at > 0 ? at : bytes;
}

namespace {

// Where a run of glyphs reaches as drawn: from the leftmost of its origin and its glyphs' ink
// to the rightmost of its pen's end and their ink.
struct Extent {
  int pen = 0;
  int minX = 0;
  int maxX = 0;
  void Add(const Glyph& g) {
    if (g.width > 0) {
      minX = std::min(minX, pen + g.left);
      maxX = std::max(maxX, pen + g.left + g.width);
    }
    pen += g.advance;
  }
  int Width() const { return std::max(maxX, pen) - minX; }
};

size_t NextChar(const std::string& s, size_t at) {
  return std::min(s.size(), at + Utf8CharLen(static_cast<unsigned char>(s[at])));
}

int Measure(GlyphCache::Sized& face, const std::string& s) {
  Extent e;
  for (size_t i = 0; i < s.size(); i = NextChar(s, i)) e.Add(face.Get(CodePointAt(s, i)));
  return e.Width();
}

// Bytes of the first characters of `s` that fit in `maxWidth` pixels.
size_t Fitting(GlyphCache::Sized& face, const std::string& s, int maxWidth) {
  Extent e;
  size_t i = 0;
  while (i < s.size()) {
    Extent next = e;
    next.Add(face.Get(CodePointAt(s, i)));
    if (next.Width() > maxWidth) break;
    e = next;
    i = NextChar(s, i);
  }
  return i;
}

}  // namespace

TextLayout Fonts::Layout(const std::string& text, const std::string& font, int size, bool bold,
                         double wrapWidth) {
  TextLayout out;
  GlyphCache::Sized* face = SizedFace(font, size, bold);
  out.lineHeight = face ? face->lineSkip : size * 1.4;
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (wrapWidth > 0 && face && !para.empty()) {
      // Greedy wrapping: break at the last space that fits, or between any two characters
      // (Chinese text has no spaces).
      size_t pos = 0;
      while (pos < para.size()) {
        std::string rest = para.substr(pos);
        size_t bytes = Fitting(*face, rest, static_cast<int>(wrapWidth));
        if (bytes == 0) bytes = NextChar(rest, 0);
        if (bytes < rest.size() && rest[bytes] != ' ') {
          // The last place that fits where a line may begin: after a space, or next to a
          // Chinese character (mixed text breaks between its characters, not at a far space).
          size_t at = bytes;
          while (at > 0 && !MayBreakBefore(rest, at)) at = PreviousChar(rest, at);
          if (at == 0) {
            bytes = KeepLineBreakRules(rest, bytes);  // one long word: cut where it fills
          } else if (rest[PreviousChar(rest, at)] == ' ') {
            bytes = at;
          } else {
            bytes = KeepLineBreakRules(rest, at);
          }
        } else if (bytes < rest.size()) {
          bytes = KeepLineBreakRules(rest, bytes);
        }
        std::string line = rest.substr(0, std::min(bytes, rest.size()));
        out.lines.push_back(line);
        pos += line.size();
      }
    } else {
      out.lines.push_back(para);
    }
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  for (const std::string& l : out.lines) {
    const double w = face ? Measure(*face, l) : 0;
    out.lineWidths.push_back(w);
    out.width = std::max(out.width, w);
  }
  out.height = out.lineHeight * out.lines.size();
  return out;
}

long long Fonts::NewGlyphs(const std::string& text, const std::string& font, int size, bool bold) {
  GlyphCache::Sized* face = SizedFace(font, size, bold);
  std::vector<char32_t> seen;
  for (size_t at = 0; at < text.size(); at = NextChar(text, at)) {
    const char32_t c = CodePointAt(text, at);
    if ((face && face->Has(c)) || std::find(seen.begin(), seen.end(), c) != seen.end()) continue;
    seen.push_back(c);
  }
  return static_cast<long long>(seen.size());
}

SDL_Surface* Fonts::Paint(const TextLayout& layout, const std::string& font, int size, bool bold,
                          AlignType align, Color rgba) {
  GlyphCache::Sized* face = SizedFace(font, size, bold);
  if (!face) return nullptr;
  const int w = std::max(1, static_cast<int>(std::ceil(layout.width)));
  const int h = std::max(1, static_cast<int>(std::ceil(layout.height)));
  SDL_Surface* canvas = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!canvas) return nullptr;
  // Every pixel holds the colour, transparent where no glyph covers it, so that a stretched
  // copy blends no dark fringe in; a glyph's coverage is or-ed into the alpha, so that where
  // glyphs overlap (a thickened face's strokes meeting the next glyph) they draw as SDL_ttf's.
  const std::uint32_t rgb = rgba >> 8;
  auto* pixels = static_cast<std::uint32_t*>(canvas->pixels);
  const int stride = canvas->pitch / 4;
  std::fill(pixels, pixels + static_cast<size_t>(stride) * h, rgb);
  for (size_t i = 0; i < layout.lines.size() && i < layout.lineWidths.size(); ++i) {
    const std::string& line = layout.lines[i];
    if (line.empty()) continue;
    const double lw = layout.lineWidths[i];
    const int lineX = align == AlignType::Left     ? 0
                      : align == AlignType::Center ? static_cast<int>((w - lw) / 2)
                                                   : static_cast<int>(w - lw);
    const int lineY = static_cast<int>(i * layout.lineHeight);
    // A line's glyphs are drawn within its own band of the font's height.
    const int bandTop = std::max(0, lineY), bandBottom = std::min(h, lineY + face->height);
    // The line starts at its leftmost ink when a glyph reaches left of its origin.
    Extent e;
    for (size_t at = 0; at < line.size(); at = NextChar(line, at))
      e.Add(face->Get(CodePointAt(line, at)));
    int pen = lineX - e.minX;
    for (size_t at = 0; at < line.size(); at = NextChar(line, at)) {
      const Glyph& g = face->Get(CodePointAt(line, at));
      const int gx = pen + g.left, gy = lineY + face->ascent - g.top;
      pen += g.advance;
      const int x0 = std::max(gx, 0), x1 = std::min(gx + g.width, w);
      const int y0 = std::max(gy, bandTop), y1 = std::min(gy + g.height, bandBottom);
      if (x0 >= x1 || y0 >= y1) continue;
      for (int y = y0; y < y1; ++y) {
        const std::uint8_t* src =
            g.coverage.data() + static_cast<size_t>(y - gy) * g.width + (x0 - gx);
        std::uint32_t* dst = pixels + static_cast<size_t>(y) * stride + x0;
        const int n = x1 - x0;
        for (int x = 0; x < n; ++x) {
          dst[x] |= static_cast<std::uint32_t>(src[x]) << 24;
        }
      }
    }
  }
  return canvas;
}

}  // namespace gui
