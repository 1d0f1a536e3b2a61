// Fonts by name and text measurement. "Source" (the font resource "SourceHanSans-Medium") is the
// default font: Noto Sans CJK Medium where installed, else Regular.
#pragma once

#include <string>
#include <vector>

namespace gui {

struct TextLayout {
  std::vector<std::string> lines;
  std::vector<double> lineWidths;
  double width = 0;
  double height = 0;
  double lineHeight = 0;
};

class Fonts {
 public:
  static constexpr const char* kDefaultFont = "Source";
  // Registers a font file (and face index of a collection) under a name.
  static void Register(const std::string& name, const std::string& file, int faceIndex = 0);
  // Registers "SourceHanSans-Medium" and "Source" from the system's Noto Sans CJK files; false
  // (and an error line) when neither file exists. Runs by itself on first use.
  static bool RegisterDefault();
  static std::string FileOf(const std::string& name);
  // Lays out text at `size` (pixels or units alike), wrapping at `wrapWidth` when > 0.
  static TextLayout Layout(const std::string& text, const std::string& font, int size, bool bold,
                           double wrapWidth);
  // The SDL_ttf font handle (TTF_Font*) for a name and size, opened once.
  static void* Handle(const std::string& font, int size, bool bold);
};

}  // namespace gui
