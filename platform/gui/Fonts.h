// Fonts by name and text measurement. "Source" (the font resource "SourceHanSans-Medium") is the
// default font: Noto Sans CJK Medium where installed, else Regular; its bold text uses Noto Sans
// CJK Bold where installed, else the regular face thickened.
#pragma once

#include <string>
#include <vector>

#include "gui/Types.h"

struct SDL_Surface;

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
  // Registers a font file (and face index of a collection) under a name; any bold face registered
  // before under that name is dropped.
  static void Register(const std::string& name, const std::string& file, int faceIndex = 0);
  // Gives a registered font a real bold face: its bold text is drawn with this file instead of
  // thickening the regular one.
  static void RegisterBold(const std::string& name, const std::string& file, int faceIndex = 0);
  // Registers "SourceHanSans-Medium" and "Source" from the system's Noto Sans CJK files; false
  // (and an error line) when neither file exists. Runs by itself on first use.
  static bool RegisterDefault();
  // The file text of `name` is drawn from ("" when unknown); bold asks for the bold face's file,
  // which is the regular file when the font has no bold face.
  static std::string FileOf(const std::string& name, bool bold = false);
  // Lays out text at `size` (pixels or units alike), wrapping at `wrapWidth` when > 0.
  static TextLayout Layout(const std::string& text, const std::string& font, int size, bool bold,
                           double wrapWidth);
  // Draws a layout made by Layout (with the same font, size and bold) into a new ARGB8888
  // surface of its size, the caller's to free: each line aligned in the layout's width, in the
  // RGB of `rgba` with the glyphs' coverage as alpha. nullptr when the font does not open.
  static SDL_Surface* Paint(const TextLayout& layout, const std::string& font, int size, bool bold,
                            AlignType align, Color rgba);
  // The characters of `text` whose glyphs at this size are not rasterised yet (each counted
  // once); all of them when the font does not open.
  static long long NewGlyphs(const std::string& text, const std::string& font, int size, bool bold);
  // Opens the faces of a font (regular and bold) so that its first text costs no file loading.
  static void OpenFaces(const std::string& font);
  // Where to break `rest` instead of at byte `bytes` (both at character starts) so that Chinese
  // punctuation and a paragraph's last character are not left alone at a line's start or end.
  static size_t KeepLineBreakRules(const std::string& rest, size_t bytes);
  // The SDL_ttf font handle (TTF_Font*) for a name at a size: one face per file, opened once and
  // set to the size asked for, so it is valid until the next call. Bold opens the bold
  // face when there is one (and it opens), else the regular face with the bold style.
  static void* Handle(const std::string& font, int size, bool bold);
};

}  // namespace gui
