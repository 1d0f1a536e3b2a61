/*
 * Turns a chart line into millimetres on the glass, then into screen pixels through the display's
 * density, then into UI units through the root's scale. The functions that answer UI units reject
 * bad input by throwing; the millimetre-to-pixel step and the top-line search make no such check
 * of the density.
 */
#include "acuity/OptotypeSize.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "acuity/E.h"

namespace acuity {

namespace {

void RequirePositive(float value, const char* what) {
  // The finiteness test is needed because NaN is not <= 0 and would pass the second test.
  if (!std::isfinite(value) || value <= 0.0f) {
    throw std::invalid_argument(std::string("optotype sizing needs a positive ") + what + ", got " +
                                std::to_string(value));
  }
}

}  // namespace

float MillimetresToPixels(float mm, float ydpi) {
  // At 254 pixels per inch, 10 mm gives 254 / 25.4 * 10 = 100 pixels.
  return ydpi / kInchMillimetres * mm;
}

float PixelsToUiUnits(float pixels, float rootScale) {
  if (!std::isfinite(pixels) || pixels < 0.0f) {
    throw std::invalid_argument("optotype sizing needs a non-negative length, got " +
                                std::to_string(pixels));
  }
  RequirePositive(rootScale, "UI root scale");
  return pixels / rootScale;
}

float MillimetresToUiUnits(float mm, float ydpi, float rootScale) {
  RequirePositive(ydpi, "ydpi");
  if (!std::isfinite(mm)) {
    throw std::invalid_argument("optotype sizing needs a finite length, got " + std::to_string(mm));
  }
  return PixelsToUiUnits(MillimetresToPixels(mm, ydpi), rootScale);
}

float OptotypeMillimetres(int line, float magnification) {
  return magnification * E::Size(line);
}

float OptotypeSide(int line, float magnification, float ydpi, float rootScale) {
  return MillimetresToUiUnits(OptotypeMillimetres(line, magnification), ydpi, rootScale);
}

int FaithfulTopLine(float magnification, float ydpi) {
  int top = -1;
  for (int line = 0; line <= E::kTopLine; ++line) {
    const float stroke = MillimetresToPixels(OptotypeMillimetres(line, magnification), ydpi) / 5.0f;
    // The slack admits a stroke that rounding leaves just under the limit, such as 1.49995 pixels.
    if (stroke + 1e-4f >= kFaithfulStrokePixels) top = line;
  }
  return top;
}

}  // namespace acuity
