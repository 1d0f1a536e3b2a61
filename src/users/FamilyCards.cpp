/*
 * Works out which user a small button shows and whether another may be added, and masks phone
 * numbers.
 */
#include "users/FamilyCards.h"

#include <regex>

namespace users {

int FamilyCards::SmallButtonUser(int place, int current, int userCount) {
  // With current 1 of 3 users, places 0, 1, 2 give 0, 2 and -1.
  const int position = place < current ? place : place + 1;
  // With no current user nobody is left out.
  const int user = current < 0 ? place : position;
  return user < userCount ? user : -1;
}

bool FamilyCards::CanAdd(int userCount) {
  return userCount <= kMaxUsers - 1;
}

std::string PhoneMask::Mask(std::string_view text) {
  static const std::regex elevenDigits("([0-9]{3})[0-9]{5}([0-9]{3})");
  return std::regex_replace(std::string(text), elevenDigits, "$1*****$2");
}

}  // namespace users
