/*
 * Draws report pages through cairo, whose functions are reached through a table of pointers bound
 * at run time. The first document loads the table into C, which later documents share. The
 * constructor opens the PDF surface and a context scaled to millimetres, the drawing methods work
 * on that context, and Finish closes the file and reports write errors. Until the context exists,
 * after a cairo error and after Finish, ok() is false and the drawing methods do nothing, so a
 * caller can draw without checking each step and look at the result of Finish.
 */
#include "engine/PdfDocument.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include "engine/LazyLibrary.h"

namespace engine {
namespace {

// cairo (with the font and image libraries under it) is opened when a report is first written.
struct CairoApi {
  OVISEL_LAZY_FN(cairo_arc);
  OVISEL_LAZY_FN(cairo_create);
  OVISEL_LAZY_FN(cairo_destroy);
  OVISEL_LAZY_FN(cairo_fill);
  OVISEL_LAZY_FN(cairo_line_to);
  OVISEL_LAZY_FN(cairo_move_to);
  OVISEL_LAZY_FN(cairo_new_sub_path);
  OVISEL_LAZY_FN(cairo_pdf_surface_create);
  OVISEL_LAZY_FN(cairo_pdf_surface_set_metadata);
  OVISEL_LAZY_FN(cairo_rectangle);
  OVISEL_LAZY_FN(cairo_scale);
  OVISEL_LAZY_FN(cairo_select_font_face);
  OVISEL_LAZY_FN(cairo_set_dash);
  OVISEL_LAZY_FN(cairo_set_font_size);
  OVISEL_LAZY_FN(cairo_set_line_cap);
  OVISEL_LAZY_FN(cairo_set_line_width);
  OVISEL_LAZY_FN(cairo_set_source_rgb);
  OVISEL_LAZY_FN(cairo_show_page);
  OVISEL_LAZY_FN(cairo_show_text);
  OVISEL_LAZY_FN(cairo_status);
  OVISEL_LAZY_FN(cairo_status_to_string);
  OVISEL_LAZY_FN(cairo_stroke);
  OVISEL_LAZY_FN(cairo_surface_destroy);
  OVISEL_LAZY_FN(cairo_surface_finish);
  OVISEL_LAZY_FN(cairo_surface_status);
  OVISEL_LAZY_FN(cairo_text_extents);
};

// Stays null after a failed load, so the next document calls LoadCairo again. The destructor and
// Finish use it only when a surface or context exists, which means that it was loaded.
const CairoApi* C = nullptr;

const CairoApi* LoadCairo(std::string& error) {
  static LazyLibrary library{"libcairo.so.2", "libcairo.so"};
  static CairoApi api;
  if (library.Open()) {
    OVISEL_LAZY_BIND(library, api, cairo_arc);
    OVISEL_LAZY_BIND(library, api, cairo_create);
    OVISEL_LAZY_BIND(library, api, cairo_destroy);
    OVISEL_LAZY_BIND(library, api, cairo_fill);
    OVISEL_LAZY_BIND(library, api, cairo_line_to);
    OVISEL_LAZY_BIND(library, api, cairo_move_to);
    OVISEL_LAZY_BIND(library, api, cairo_new_sub_path);
    OVISEL_LAZY_BIND(library, api, cairo_pdf_surface_create);
    OVISEL_LAZY_BIND(library, api, cairo_pdf_surface_set_metadata);
    OVISEL_LAZY_BIND(library, api, cairo_rectangle);
    OVISEL_LAZY_BIND(library, api, cairo_scale);
    OVISEL_LAZY_BIND(library, api, cairo_select_font_face);
    OVISEL_LAZY_BIND(library, api, cairo_set_dash);
    OVISEL_LAZY_BIND(library, api, cairo_set_font_size);
    OVISEL_LAZY_BIND(library, api, cairo_set_line_cap);
    OVISEL_LAZY_BIND(library, api, cairo_set_line_width);
    OVISEL_LAZY_BIND(library, api, cairo_set_source_rgb);
    OVISEL_LAZY_BIND(library, api, cairo_show_page);
    OVISEL_LAZY_BIND(library, api, cairo_show_text);
    OVISEL_LAZY_BIND(library, api, cairo_status);
    OVISEL_LAZY_BIND(library, api, cairo_status_to_string);
    OVISEL_LAZY_BIND(library, api, cairo_stroke);
    OVISEL_LAZY_BIND(library, api, cairo_surface_destroy);
    OVISEL_LAZY_BIND(library, api, cairo_surface_finish);
    OVISEL_LAZY_BIND(library, api, cairo_surface_status);
    OVISEL_LAZY_BIND(library, api, cairo_text_extents);
  }
  if (!library.IsOpen()) {
    error = library.error();
    return nullptr;
  }
  return &api;
}

// An inch is 72 points or 25.4 mm, so a millimetre is about 2.835 points and the 210 mm page width
// comes to about 595.3 points.
constexpr double kPointsPerMm = 72.0 / 25.4;
constexpr const char* kFont = "Noto Sans CJK SC";

void Use(cairo_t* cr, PdfColor c) {
  C->cairo_set_source_rgb(cr, c.r, c.g, c.b);
}

}  // namespace

// Keeps the cairo types out of the header. A null cr is what marks a document that cannot be drawn
// on, even if surface is set.
struct PdfDocument::Impl {
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
};

PdfDocument::PdfDocument(const std::string& path) : impl_(std::make_unique<Impl>()) {
  if (!C) C = LoadCairo(error_);
  if (!C) return;
  impl_->surface = C->cairo_pdf_surface_create(path.c_str(), kPageWidth * kPointsPerMm,
                                               kPageHeight * kPointsPerMm);
  // cairo reports failure through an error surface rather than a null pointer, so the status has
  // to be asked. That surface is kept for the destructor to release, and cr stays null.
  if (C->cairo_surface_status(impl_->surface) != CAIRO_STATUS_SUCCESS) {
    error_ = C->cairo_status_to_string(C->cairo_surface_status(impl_->surface));
    return;
  }
  C->cairo_pdf_surface_set_metadata(impl_->surface, CAIRO_PDF_METADATA_CREATOR, "Ovisel");
  impl_->cr = C->cairo_create(impl_->surface);
  // From here on coordinates, line widths and font sizes are in millimetres.
  C->cairo_scale(impl_->cr, kPointsPerMm, kPointsPerMm);
}

PdfDocument::~PdfDocument() {
  if (impl_->cr) C->cairo_destroy(impl_->cr);
  if (impl_->surface) C->cairo_surface_destroy(impl_->surface);
}

// An error in a cairo context sticks, so after one failed call this remains false for the rest of
// the document.
bool PdfDocument::ok() const {
  return impl_->cr && C->cairo_status(impl_->cr) == CAIRO_STATUS_SUCCESS;
}

void PdfDocument::NewPage() {
  if (ok()) C->cairo_show_page(impl_->cr);
}

double PdfDocument::TextWidth(double size, const std::string& utf8, bool bold) {
  if (!ok()) return 0;
  cairo_t* cr = impl_->cr;
  C->cairo_select_font_face(cr, kFont, CAIRO_FONT_SLANT_NORMAL,
                            bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
  // The size goes through the millimetre scale too, so points are converted first: 12 points are
  // set as about 4.23 and come out as 12 points on the page.
  C->cairo_set_font_size(cr, size / kPointsPerMm);
  cairo_text_extents_t e;
  C->cairo_text_extents(cr, utf8.c_str(), &e);
  // The advance is how far the pen moves, so trailing spaces count, which the inked width would
  // leave out.
  return e.x_advance;
}

void PdfDocument::Text(double x, double y, double size, const std::string& utf8, bool bold,
                       PdfColor color, int align) {
  if (!ok() || utf8.empty()) return;
  // TextWidth also selects the face and the size the text is shown in.
  const double width = TextWidth(size, utf8, bold);
  cairo_t* cr = impl_->cr;
  // With x = 200 and a width of 30, centred text starts at 185 and right-aligned text at 170.
  // Other values of align leave x as it is.
  C->cairo_move_to(cr, x - (align == 1 ? width / 2 : align == 2 ? width : 0), y);
  Use(cr, color);
  C->cairo_show_text(cr, utf8.c_str());
}

void PdfDocument::Line(double x1, double y1, double x2, double y2, double width, PdfColor color,
                       bool dashed) {
  if (!ok()) return;
  cairo_t* cr = impl_->cr;
  const double dash[] = {1.2, 1.0};
  // A count of 0 turns dashing off. The round caps set below reach half the line width past both
  // ends of a dash, so at a width of 0.3 mm the 1.0 mm gap shows as 0.7 mm.
  C->cairo_set_dash(cr, dash, dashed ? 2 : 0, 0);
  C->cairo_set_line_width(cr, width);
  C->cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Use(cr, color);
  C->cairo_move_to(cr, x1, y1);
  C->cairo_line_to(cr, x2, y2);
  C->cairo_stroke(cr);
  C->cairo_set_dash(cr, nullptr, 0, 0);
}

void PdfDocument::Rect(double x, double y, double w, double h, PdfColor fill) {
  if (!ok()) return;
  Use(impl_->cr, fill);
  C->cairo_rectangle(impl_->cr, x, y, w, h);
  C->cairo_fill(impl_->cr);
}

void PdfDocument::Dot(double x, double y, double radius, PdfColor fill) {
  if (!ok()) return;
  Use(impl_->cr, fill);
  // Showing text leaves a current point behind, and cairo_arc would join it to the circle with a
  // straight line that is then filled as well.
  C->cairo_new_sub_path(impl_->cr);
  C->cairo_arc(impl_->cr, x, y, radius, 0, 6.283185307179586);
  C->cairo_fill(impl_->cr);
}

// Ends drawing for good, since the context is dropped. The status is read after the surface is
// finished because that step writes out the remaining data and can itself fail. When cairo could
// not be loaded there is no surface, and the reason is already in error_ from the constructor.
bool PdfDocument::Finish() {
  if (!impl_->surface) return false;
  if (impl_->cr) {
    C->cairo_destroy(impl_->cr);
    impl_->cr = nullptr;
  }
  C->cairo_surface_finish(impl_->surface);
  const cairo_status_t status = C->cairo_surface_status(impl_->surface);
  if (status != CAIRO_STATUS_SUCCESS) {
    error_ = C->cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace engine
