/*
 * Pure arithmetic without state, so the same scroll position or card count gives the same look.
 */
#include "video/Carousel.h"

#include <cmath>

namespace video {

CardTransform CarouselTransform(float scrollPos, float viewWidth, float itemX, float itemWidth) {
  // Written as a negation so that NaN is caught along with zero and negative widths.
  if (!(itemWidth > 0)) return {};
  const float c = (scrollPos + viewWidth * 0.5f) - (itemX + itemWidth * 0.5f);
  CardTransform t;
  t.rotationY = c / itemWidth * kCarouselDegreesPerCard;
  const float a = std::fabs(c);
  // Half a card width off centre gives 0.76 + 0.24 x 0.5 = 0.88.
  t.scale = a > itemWidth ? kCarouselFarScale
                          : kCarouselFarScale + (1 - kCarouselFarScale) * (1 - a / itemWidth);
  return t;
}

RowSize CardRowSize(std::size_t count, float cardWidth, float cardHeight) {
  RowSize size;
  if (count >= 5) {
    size = {true, true, 4 * cardWidth + cardWidth / 10, cardHeight};
  } else if (count == 4) {
    size = {true, true, 4 * cardWidth, cardHeight};
  }
  return size;
}

}  // namespace video
