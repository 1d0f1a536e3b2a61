// The opening and closing animations a screen plays, as a set of flags in its animType.
#pragma once

#include <cstdint>

namespace ui {

struct AnimType {
  static constexpr std::int32_t None = 0;
  static constexpr std::int32_t SizeStart = 1;
  static constexpr std::int32_t SizeEnd = 2;
  static constexpr std::int32_t GaussianBlurStart = 4;
  static constexpr std::int32_t GaussianBlurEnd = 8;
  static constexpr std::int32_t AlphaStart = 16;
  static constexpr std::int32_t AlphaEnd = 32;
  static constexpr std::int32_t ToTopEnd = 64;
  static constexpr std::int32_t allStart = SizeStart | GaussianBlurStart | AlphaStart;  // 21
  // Grows in; shrinks and fades out (35: most panels).
  static constexpr std::int32_t SizeInSizeAlphaOut = SizeStart | SizeEnd | AlphaEnd;
  static constexpr std::int32_t allEnd = SizeEnd | GaussianBlurEnd | AlphaEnd | ToTopEnd;  // 106
};

}  // namespace ui
