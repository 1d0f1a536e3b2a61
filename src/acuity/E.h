// The logarithmic tumbling-E chart every acuity figure rests on: fourteen lines with their 5-point
// and decimal values and optotype heights at 5 m, and the rotation of the eight directions.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace acuity {

class E {
 public:
  static constexpr int kLineCount = 14;
  static constexpr int kDirectionCount = 8;
  static constexpr int kTopLine = kLineCount - 1;

  // 5-point value of each line (4.0 .. 5.3).
  static const std::array<float, kLineCount> ENorm;
  // Decimal value of each line, with the chart's customary rounding.
  static const std::array<float, kLineCount> EONorm;
  // Height in millimetres of the line's optotype (the E's outer square) seen from 5 m.
  static const std::array<float, kLineCount> ESize;
  // Rotation in degrees, clockwise on screen, of each direction index; artwork faces right at 0.
  static const std::array<std::int32_t, kDirectionCount> angle;

  // The line's 5-point value with exactly one decimal: "4.0", "4.1", ... "5.3".
  // Throws std::out_of_range for a line outside 0..13.
  static std::string GetNore(int line);

  // The line's 5-point and decimal values in their shortest form, joined by "/": "4/0.1",
  // "4.6/0.4", "5/1". Throws std::out_of_range for a line outside 0..13.
  // The decimal acuity of a line as the decimal chart writes it: "1.0", "0.12", "2.0".
  static std::string DecimalText(int line);
  static std::string DegreeText(int line);

  // Height of the line's optotype at 5 m in millimetres; throws std::out_of_range.
  static float Size(int line);

  // Rotation of a direction index; throws std::out_of_range outside 0..7.
  static std::int32_t Angle(int direction);

  static bool IsLine(int line) { return line >= 0 && line < kLineCount; }
};

}  // namespace acuity
