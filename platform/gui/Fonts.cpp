#include "gui/Fonts.h"

#include <SDL_ttf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cmath>
#include <filesystem>
#include <map>
#include <tuple>

#include "engine/Log.h"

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
// A font file mapped into memory once, for the life of the program: the glyphs are read from
// it without a system call each (through SDL_RWops a face's every glyph costs reads and seeks).
struct MappedFile {
  const void* data = nullptr;
  size_t size = 0;
};
MappedFile MapFile(const std::string& file) {
  static auto* mapped = new std::map<std::string, MappedFile>();
  auto it = mapped->find(file);
  if (it != mapped->end()) return it->second;
  MappedFile m;
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat st {};
  if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
    void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
    if (p != MAP_FAILED) m = {p, static_cast<size_t>(st.st_size)};
  }
  if (fd >= 0) ::close(fd);
  mapped->emplace(file, m);
  return m;
}
TTF_Font* OpenFile(const std::string& file, int size, int index) {
  const MappedFile m = MapFile(file);
  if (m.data && m.size <= static_cast<size_t>(INT_MAX)) {
    if (SDL_RWops* rw = SDL_RWFromConstMem(m.data, static_cast<int>(m.size)))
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

TextLayout Fonts::Layout(const std::string& text, const std::string& font, int size, bool bold,
                         double wrapWidth) {
  TextLayout out;
  auto* f = static_cast<TTF_Font*>(Handle(font, size, bold));
  out.lineHeight = f ? TTF_FontLineSkip(f) : size * 1.4;
  auto measure = [&](const std::string& s) -> double {
    int w = 0, h = 0;
    if (!f || s.empty()) return 0;
    TTF_SizeUTF8(f, s.c_str(), &w, &h);
    return w;
  };
  size_t start = 0;
  while (true) {
    size_t nl = text.find('\n', start);
    std::string para = text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    if (wrapWidth > 0 && f && !para.empty()) {
      // Greedy wrapping: break at the last space that fits, or between any two characters
      // (Chinese text has no spaces).
      size_t pos = 0;
      while (pos < para.size()) {
        int extent = 0, count = 0;
        std::string rest = para.substr(pos);
        TTF_MeasureUTF8(f, rest.c_str(), static_cast<int>(wrapWidth), &extent, &count);
        size_t bytes = 0;
        for (int i = 0; i < count && bytes < rest.size(); ++i)
          bytes += Utf8CharLen(static_cast<unsigned char>(rest[bytes]));
        if (bytes == 0) bytes = Utf8CharLen(static_cast<unsigned char>(rest[0]));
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
    double w = measure(l);
    out.lineWidths.push_back(w);
    out.width = std::max(out.width, w);
  }
  out.height = out.lineHeight * out.lines.size();
  return out;
}

}  // namespace gui
