#include "engine/PdfDocument.h"

#include <cairo-pdf.h>
#include <cairo.h>

namespace engine {
namespace {

constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr const char* kFont = "Noto Sans CJK SC";

void Use(cairo_t* cr, PdfColor c) {
  cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

}  // namespace

struct PdfDocument::Impl {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};

PdfDocument::PdfDocument(const std::string& path) : impl_(std::make_unique<Impl>()) {
  impl_->surface =
      cairo_pdf_surface_create(path.c_str(), kPageWidth * kPointsPerMm, kPageHeight * kPointsPerMm);
  if (cairo_surface_status(impl_->surface) != CAIRO_STATUS_SUCCESS) {
    error_ = cairo_status_to_string(cairo_surface_status(impl_->surface));
    return;
  }
  cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_CREATOR, "Ovisel");
  impl_->cr = cairo_create(impl_->surface);
  cairo_scale(impl_->cr, kPointsPerMm, kPointsPerMm);
}

PdfDocument::~PdfDocument() {
  if (impl_->cr) cairo_destroy(impl_->cr);
  if (impl_->surface) cairo_surface_destroy(impl_->surface);
}

bool PdfDocument::ok() const {
  return impl_->cr && cairo_status(impl_->cr) == CAIRO_STATUS_SUCCESS;
}

void PdfDocument::NewPage() {
  if (ok()) cairo_show_page(impl_->cr);
}

double PdfDocument::TextWidth(double size, const std::string& utf8, bool bold) {
  if (!ok()) return 0;
  cairo_t* cr = impl_->cr;
  cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                         bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_font_size(cr, size / kPointsPerMm);
  cairo_text_extents_t e;
  cairo_text_extents(cr, utf8.c_str(), &e);
  return e.x_advance;
}

void PdfDocument::Text(double x, double y, double size, const std::string& utf8, bool bold,
                       PdfColor color, int align) {
  if (!ok() || utf8.empty()) return;
  // TextWidth also selects the face and the size the text is shown in.
  const double width = TextWidth(size, utf8, bold);
  cairo_t* cr = impl_->cr;
  cairo_move_to(cr, x - (align == 1 ? width / 2 : align == 2 ? width : 0), y);
  Use(cr, color);
  cairo_show_text(cr, utf8.c_str());
}

void PdfDocument::Line(double x1, double y1, double x2, double y2, double width, PdfColor color,
                       bool dashed) {
  if (!ok()) return;
  cairo_t* cr = impl_->cr;
  const double dash[] = {1.2, 1.0};
  cairo_set_dash(cr, dash, dashed ? 2 : 0, 0);
  cairo_set_line_width(cr, width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Use(cr, color);
  cairo_move_to(cr, x1, y1);
  cairo_line_to(cr, x2, y2);
  cairo_stroke(cr);
  cairo_set_dash(cr, nullptr, 0, 0);
}

void PdfDocument::Rect(double x, double y, double w, double h, PdfColor fill) {
  if (!ok()) return;
  Use(impl_->cr, fill);
  cairo_rectangle(impl_->cr, x, y, w, h);
  cairo_fill(impl_->cr);
}

void PdfDocument::Dot(double x, double y, double radius, PdfColor fill) {
  if (!ok()) return;
  Use(impl_->cr, fill);
  cairo_new_sub_path(impl_->cr);
  cairo_arc(impl_->cr, x, y, radius, 0, 6.283185307179586);
  cairo_fill(impl_->cr);
}

bool PdfDocument::Finish() {
  if (!impl_->surface) return false;
  if (impl_->cr) {
    cairo_destroy(impl_->cr);
    impl_->cr = nullptr;
  }
  cairo_surface_finish(impl_->surface);
  const cairo_status_t status = cairo_surface_status(impl_->surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error_ = cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace engine
