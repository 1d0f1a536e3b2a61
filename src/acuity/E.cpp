/*
 * Holds the chart as parallel tables indexed by line, and formats their values as text. The
 * accessors check the index and throw before touching a table; code that reads the public arrays
 * directly has to check with IsLine itself.
 */
#include "acuity/E.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

namespace acuity {

const std::array<float, E::kLineCount> E::ENorm = {4.0f, 4.1f, 4.2f, 4.3f, 4.4f, 4.5f, 4.6f,
                                                   4.7f, 4.8f, 4.9f, 5.0f, 5.1f, 5.2f, 5.3f};

const std::array<float, E::kLineCount> E::EONorm = {0.1f, 0.12f, 0.15f, 0.2f, 0.25f, 0.3f, 0.4f,
                                                    0.5f, 0.6f,  0.8f,  1.0f, 1.2f,  1.5f, 2.0f};

// Each line is smaller by a factor of 10^0.1, about 1.259: 72.72 / 1.259 gives 57.76, and ten
// lines down the size is a tenth, 7.27.
const std::array<float, E::kLineCount> E::ESize = {72.72f, 57.76f, 45.88f, 36.45f, 28.95f,
                                                   23.0f,  18.27f, 14.51f, 11.53f, 9.16f,
                                                   7.27f,  5.78f,  4.59f,  3.64f};

// Straight directions first (right, down, left, up), then the diagonals clockwise from down-right.
const std::array<std::int32_t, E::kDirectionCount> E::angle = {0, 90, 180, 270, 45, 135, 225, 315};

namespace {

void CheckLine(int line) {
  if (!E::IsLine(line)) {
    throw std::out_of_range("acuity chart line " + std::to_string(line) + " is outside 0..13");
  }
}

std::string Shortest(float value) {
  char buffer[32];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

}  // namespace

std::string E::GetNore(int line) {
  CheckLine(line);
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%.1f", static_cast<double>(ENorm[line]));
  return buffer;
}

std::string E::DegreeText(int line) {
  CheckLine(line);
  return Shortest(ENorm[line]) + "/" + Shortest(EONorm[line]);
}

std::string E::DecimalText(int line) {
  CheckLine(line);
  char text[16];
  // The table holds at most two decimals; a whole tenth keeps one ("1.0", "0.4").
  std::snprintf(text, sizeof text, "%.2f", EONorm[line]);
  std::string out = text;
  // Drops one zero at most: "0.40" becomes "0.4", "1.00" becomes "1.0" and "0.12" stays.
  if (out.back() == '0') out.pop_back();
  return out;
}

float E::Size(int line) {
  CheckLine(line);
  return ESize[line];
}

std::int32_t E::Angle(int direction) {
  if (direction < 0 || direction >= kDirectionCount) {
    throw std::out_of_range("optotype direction " + std::to_string(direction) + " is outside 0..7");
  }
  return angle[direction];
}

}  // namespace acuity
