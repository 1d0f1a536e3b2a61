// Text for tests of making labels.
#pragma once

#include <string>

namespace testsupport {

// `count` different Chinese characters from U+4E00 + `from` on (all three bytes long in UTF-8):
// a test that draws characters no other test draws at its sizes sees each glyph rasterised.
inline std::string DistinctHan(int from, int count) {
  std::string s;
  for (int i = 0; i < count; ++i) {
    const char32_t c = 0x4E00 + from + i;
    s += static_cast<char>(0xE0 | (c >> 12));
    s += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (c & 0x3F));
  }
  return s;
}

}  // namespace testsupport
