// A small vector document written as PDF (cairo's PDF surface): A4 pages, text in the CJK font,
// lines, rectangles and dots, all placed in millimetres from the page's top left. The application
// writes its reports through it without knowing the library.
#pragma once

#include <memory>
#include <string>

namespace engine {

struct PdfColor {
  double r = 0, g = 0, b = 0;
  static PdfColor Hex(unsigned rgb) {
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0};
  }
};

class PdfDocument {
 public:
  static constexpr double kPageWidth = 210;   // mm, A4
  static constexpr double kPageHeight = 297;  // mm

  // Starts writing `path` (its folder must exist); ok() tells whether it could be opened.
  explicit PdfDocument(const std::string& path);
  ~PdfDocument();
  PdfDocument(const PdfDocument&) = delete;
  PdfDocument& operator=(const PdfDocument&) = delete;

  bool ok() const;
  // Ends the current page and starts another.
  void NewPage();
  // Text with its baseline's left end at (x, y); `size` in points. `align` 0 left, 1 centre,
  // 2 right of x.
  void Text(double x, double y, double size, const std::string& utf8, bool bold = false,
            PdfColor color = {}, int align = 0);
  // The width of `utf8` in millimetres at `size` points.
  double TextWidth(double size, const std::string& utf8, bool bold = false);
  void Line(double x1, double y1, double x2, double y2, double width, PdfColor color = {},
            bool dashed = false);
  void Rect(double x, double y, double w, double h, PdfColor fill);
  void Dot(double x, double y, double radius, PdfColor fill);
  // Finishes the file; false (with the reason in error()) when it could not be written.
  bool Finish();
  const std::string& error() const { return error_; }

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string error_;
};

}  // namespace engine
