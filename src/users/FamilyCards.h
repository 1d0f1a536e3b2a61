// The vision file's family overview: which user each of the three small buttons shows, and the
// masking of a phone number on the settings card.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace users {

class FamilyCards {
 public:
  static constexpr int kSmallButtons = 3;
  // The most users a family keeps (the add button is off beyond it).
  static constexpr int kMaxUsers = 4;

  // The user position small button `place` (0..2) shows: the users in order with the current
  // one left out; -1 when the users run out (the button adds a user).
  static int SmallButtonUser(int place, int current, int userCount);
  // Whether the add button still adds: at most three users so far.
  static bool CanAdd(int userCount);
};

class PhoneMask {
 public:
  // Every run of eleven digits, taken from the left without overlap, keeps its first and last
  // three digits with five asterisks between them; other text is unchanged.
  static std::string Mask(std::string_view text);
};

}  // namespace users
