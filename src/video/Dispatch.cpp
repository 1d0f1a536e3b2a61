/*
 * Maps an item type to its screen, and the two number functions ask that same table first, so a
 * type is classified in one place only.
 */
#include "video/Dispatch.h"

namespace video {

Opens OpensFor(VideoEnum type) {
  // No default label, so compilers can warn about a new type; an unlisted value falls through to
  // Nothing.
  switch (type) {
    case VideoEnum::D2:
    case VideoEnum::D3:
      return Opens::Player;
    case VideoEnum::Postpone0:
    case VideoEnum::Postpone1:
    case VideoEnum::Postpone2:
      return Opens::Postpone;
    case VideoEnum::Schulte:
      return Opens::Shuttle;
    case VideoEnum::Video0:
    case VideoEnum::Video1:
    case VideoEnum::Video2:
    case VideoEnum::Video3:
    case VideoEnum::Video4:
    case VideoEnum::Video5:
      return Opens::Lesson;
    case VideoEnum::Child:
    case VideoEnum::NotYetOpen:
      break;
  }
  return Opens::Nothing;
}

int LessonOf(VideoEnum type) {
  const auto v = static_cast<int>(type);
  // Counts from Video0, which gives 0..5 only while the six enumerators stay consecutive.
  return OpensFor(type) == Opens::Lesson ? v - static_cast<int>(VideoEnum::Video0) : -1;
}

int PostponeVariantOf(VideoEnum type) {
  const auto v = static_cast<int>(type);
  return OpensFor(type) == Opens::Postpone ? v - static_cast<int>(VideoEnum::Postpone0) : -1;
}

}  // namespace video
