/*
 * Turns characters into 8-bit coverage with FreeType, reading fonts from memory-mapped files. Find
 * gets a face from OpenFace, which gets its bytes from Map, and gives it a pixel size; Sized::Get
 * then renders glyphs one by one. Each stage stores its result, failures included, so a font that
 * did not open is not tried again. All sizes of a face share one FT_Face, so a size has to be
 * activated before the face is used with it.
 */
#include "gui/GlyphCache.h"

#include <fcntl.h>
#include <ft2build.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_SIZES_H

#include <algorithm>
#include <cstring>
#include <map>
#include <tuple>

namespace gui {

namespace {

struct MappedFile {
  const void* data = nullptr;
  std::size_t size = 0;
};

FT_Library Library() {
  static FT_Library library = [] {
    FT_Library l = nullptr;
    if (FT_Init_FreeType(&l) != 0) l = nullptr;
    return l;
  }();
  return library;
}

// One open face per file and face index, whatever its sizes.
using FaceKey = std::tuple<std::string, int>;
std::map<FaceKey, FT_Face>& Faces() {
  static auto* faces = new std::map<FaceKey, FT_Face>();
  return *faces;
}

FT_Face OpenFace(const std::string& file, int faceIndex) {
  const FaceKey key{file, faceIndex};
  auto it = Faces().find(key);
  if (it != Faces().end()) return it->second;
  FT_Face face = nullptr;
  std::size_t size = 0;
  // FreeType reads from this memory for as long as the face is open and does not copy it, which
  // works because Map never unmaps.
  const void* data = GlyphCache::Map(file, &size);
  FT_Library lib = Library();
  if (lib && data &&
      FT_New_Memory_Face(lib, static_cast<const FT_Byte*>(data), static_cast<FT_Long>(size),
                         faceIndex, &face) != 0) {
    face = nullptr;
  }
  // Only fonts with a character map of Unicode draw text (it is chosen on opening when the
  // face has one).
  if (face && !face->charmap) {
    FT_Done_Face(face);
    face = nullptr;
  }
  // A null face is stored too, so later calls return it without touching the file.
  Faces().emplace(key, face);
  return face;
}

using SizedKey = std::tuple<std::string, int, bool, int>;
std::map<SizedKey, std::unique_ptr<GlyphCache::Sized>>& AllSized() {
  static auto* sized = new std::map<SizedKey, std::unique_ptr<GlyphCache::Sized>>();
  return *sized;
}

long long gRasterised = 0;

// 26.6 fixed point rounded up to whole pixels.
int Ceil26(FT_Long v) {
  // 65, one pixel and 1/64, becomes 128 >> 6 = 2, while 64 stays 1.
  return static_cast<int>((v + 63) >> 6);
}

// Characters that take no room and show nothing (joiners, direction marks, variation
// selectors, the byte order mark, the soft hyphen).
bool Invisible(char32_t c) {
  return c == 0xAD || (c >= 0x200B && c <= 0x200F) || (c >= 0x2028 && c <= 0x202E) ||
         (c >= 0x2060 && c <= 0x206F) || (c >= 0xFE00 && c <= 0xFE0F) || c == 0xFEFF;
}

}  // namespace

struct GlyphCache::Sized::Impl {
  FT_Face face = nullptr;
  FT_Size size = nullptr;
  int thicken = 0;  // pixels a synthetic bold widens each glyph's strokes by, to the right
};

const void* GlyphCache::Map(const std::string& file, std::size_t* size) {
  static auto* mapped = new std::map<std::string, MappedFile>();
  auto it = mapped->find(file);
  if (it == mapped->end()) {
    MappedFile m;
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    // An empty file is left out because mmap refuses a length of 0; it then counts as unreadable.
    if (fd >= 0 && ::fstat(fd, &st) == 0 && st.st_size > 0) {
      void* p =
          ::mmap(nullptr, static_cast<std::size_t>(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
      if (p != MAP_FAILED) m = {p, static_cast<std::size_t>(st.st_size)};
    }
    // The mapping stays valid after its descriptor is closed.
    if (fd >= 0) ::close(fd);
    it = mapped->emplace(file, m).first;
  }
  *size = it->second.size;
  return it->second.data;
}

bool GlyphCache::Open(const std::string& file, int faceIndex) {
  return OpenFace(file, faceIndex) != nullptr;
}

long long GlyphCache::Rasterised() {
  return gRasterised;
}

GlyphCache::Sized* GlyphCache::Find(const std::string& file, int faceIndex, bool thicken,
                                    int pixelSize) {
  // Raised before the key is built, so sizes of 0 or less share the entry of size 1.
  pixelSize = std::max(1, pixelSize);
  const SizedKey key{file, faceIndex, thicken, pixelSize};
  auto it = AllSized().find(key);
  if (it != AllSized().end()) return it->second.get();
  std::unique_ptr<Sized> made;
  if (FT_Face face = OpenFace(file, faceIndex)) {
    FT_Size size = nullptr;
    if (FT_New_Size(face, &size) == 0) {
      // A new size is not active by itself, and the calls below set whichever size of the face is
      // active.
      FT_Activate_Size(size);
      bool ok;
      if (FT_IS_SCALABLE(face)) {
        // The size is in 1/64 points, and a resolution of 0 means 72 dpi, where a point is one
        // pixel.
        ok = FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(pixelSize) * 64, 0, 0) == 0;
      } else {
        // A bitmap font draws at its nearest strike.
        int best = 0;
        for (int i = 1; i < face->num_fixed_sizes; ++i) {
          // On a tie the earlier strike stays: for 12 pixels, strikes of 10 and 14 in that order
          // give 10.
          if (std::abs(face->available_sizes[i].height - pixelSize) <
              std::abs(face->available_sizes[best].height - pixelSize))
            best = i;
        }
        ok = face->num_fixed_sizes > 0 && FT_Select_Size(face, best) == 0;
      }
      if (ok) {
        made = std::make_unique<Sized>();
        // Integer division: 24 pixels per em thicken by 2, and below 10 the result is 0, so
        // nothing is added.
        made->impl_ = new Sized::Impl{face, size, thicken ? face->size->metrics.y_ppem / 10 : 0};
        const FT_Size_Metrics& m = face->size->metrics;
        if (FT_IS_SCALABLE(face)) {
          const FT_Fixed scale = m.y_scale;
          made->ascent = Ceil26(FT_MulFix(face->ascender, scale));
          const int descent = Ceil26(FT_MulFix(face->descender, scale));
          // The descender is normally negative, so subtracting it adds the part below the
          // baseline: 20 and -5 give 26 with the extra row.
          made->height = made->ascent - descent + 1;
          made->lineSkip = Ceil26(FT_MulFix(face->height, scale));
        } else {
          made->ascent = Ceil26(m.ascender);
          made->height = Ceil26(m.height);
          made->lineSkip = made->height;
        }
      } else {
        FT_Done_Size(size);
      }
    }
  }
  // A failed size is stored as null. The map owns each Sized through a pointer, so the returned
  // address stays the same as entries are added.
  return AllSized().emplace(key, std::move(made)).first->second.get();
}

const Glyph& GlyphCache::Sized::Get(char32_t c) {
  auto it = glyphs_.find(c);
  if (it != glyphs_.end()) return it->second;
  // The entry exists before loading, so invisible characters and failed loads stay as an empty
  // glyph with no advance and are not tried again. References into an unordered_map survive
  // rehashing, which lets callers keep them.
  Glyph& g = glyphs_[c];
  if (Invisible(c)) return g;
  FT_Face face = impl_->face;
  // Another size of the same face may have been used last.
  FT_Activate_Size(impl_->size);
  const FT_UInt index = FT_Get_Char_Index(face, c);  // 0, the missing-glyph box, when absent
  if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) return g;
  FT_GlyphSlot slot = face->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0)
    return g;
  ++gRasterised;
  // Rounds to the nearest pixel: 672 (10.5 pixels) gives 11. Thickening does not widen the
  // advance.
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  const FT_Bitmap& b = slot->bitmap;
  const int extra = impl_->thicken;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  // Room for the bold smear is added only where there are pixels, so a space stays empty.
  g.width = static_cast<int>(b.width) + (b.width > 0 ? extra : 0);
  g.height = static_cast<int>(b.rows);
  if (g.width == 0 || g.height == 0) {
    g.width = g.height = 0;
    return g;
  }
  g.coverage.assign(static_cast<std::size_t>(g.width) * g.height, 0);
  for (int y = 0; y < g.height; ++y) {
    // Rows are pitch bytes apart, which can be more than the width because of padding.
    const unsigned char* src = b.buffer + static_cast<std::ptrdiff_t>(y) * b.pitch;
    std::uint8_t* dst = &g.coverage[static_cast<std::size_t>(y) * g.width];
    if (b.pixel_mode == FT_PIXEL_MODE_GRAY) {
      // Copies the original width only; the extra columns on the right stay 0 for the smear to
      // fill.
      std::memcpy(dst, src, b.width);
    } else if (b.pixel_mode == FT_PIXEL_MODE_MONO) {
      // The leftmost pixel is the highest bit: x = 10 reads byte 1 with mask 0x20.
      for (unsigned x = 0; x < b.width; ++x) dst[x] = (src[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
    }
    // A synthetic bold smears each row to the right, one pixel at a time, adding coverage.
    for (int pass = 0; pass < extra; ++pass) {
      // Goes from right to left so that each pixel adds its neighbour's value from before this
      // pass: 100, 200, 0 becomes 100, 255, 200. The other direction would carry coverage along
      // the whole row.
      for (int x = g.width - 1; x > 0; --x) {
        dst[x] = static_cast<std::uint8_t>(std::min(255, dst[x] + dst[x - 1]));
      }
    }
  }
  return g;
}

}  // namespace gui
