// The catalogue carousel's look and the training menus' card-row sizing, as plain arithmetic.
#pragma once

#include <cstddef>

namespace video {

struct CardTransform {
  float rotationY = 0;  // degrees about the vertical axis
  float scale = 1;      // both axes
};

// The turn and size of a carousel card: c, the distance of the card's centre from the view's
// centre in list coordinates, turns it by c / itemWidth x 30 degrees and shrinks it from 1 at the
// centre to 0.76 one card width away and beyond. A card without width is left flat and full size.
CardTransform CarouselTransform(float scrollPos, float viewWidth, float itemX, float itemWidth);

inline constexpr float kCarouselFocalLength = 1500;
inline constexpr float kCarouselDegreesPerCard = 30;
inline constexpr float kCarouselFarScale = 0.76f;

// The size a row of cards takes: with 5 or more, no gap and 4.1 card widths (four cards and a
// tenth of the fifth); with exactly 4, four card widths; with fewer the list keeps its designed
// size (`resize` false).
struct RowSize {
  bool resize = false;
  bool noGap = false;
  float width = 0;
  float height = 0;
};
RowSize CardRowSize(std::size_t count, float cardWidth, float cardHeight);

}  // namespace video
