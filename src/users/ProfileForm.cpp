/*
 * Turns the editor's text values into a profile and back, and stores a profile in the family's
 * list. Read must report Ok before its profile goes to Apply, since a failed Read returns it
 * partly filled. FieldsOf goes the other way, from a stored user to the form's text.
 */
#include "users/ProfileForm.h"

#include <charconv>

#include "users/CalendarRules.h"

namespace users {
namespace {

// Digits only: "150" reads, "150cm", "-3" and "" do not.
bool ReadWholeNumber(std::string_view text, std::int32_t& value) {
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  // Digits alone may still overflow: "99999999999" fails here with an out-of-range error.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

FormResult ProfileForm::Read(const ProfileFields& f) {
  FormResult result;
  // All seven values are tested for emptiness before one is parsed, so a missing school outranks a
  // malformed height.
  for (const std::string* value :
       {&f.name, &f.gender, &f.birthday, &f.height, &f.bodyWeight, &f.school, &f.hand}) {
    if (value->empty()) {
      result.check = FormCheck::Incomplete;
      return result;
    }
  }
  auto& p = result.profile;
  p.name = f.name;
  p.gender = f.gender;
  p.school = f.school;
  p.hand = f.hand;
  const auto birthday = CalendarRules::Parse(f.birthday);
  if (!birthday) {
    result.check = FormCheck::Malformed;
    result.error = "birthday \"" + f.birthday + "\" is not a date";
    return result;
  }
  p.birthday = CalendarRules::MidnightSeconds(*birthday);
  if (!ReadWholeNumber(f.height, p.height)) {
    result.check = FormCheck::Malformed;
    result.error = "height \"" + f.height + "\" is not a whole number";
    return result;
  }
  if (!ReadWholeNumber(f.bodyWeight, p.bodyWeight)) {
    result.check = FormCheck::Malformed;
    result.error = "weight \"" + f.bodyWeight + "\" is not a whole number";
    return result;
  }
  return result;
}

bool ProfileForm::Apply(data::UserInfoLst& list, std::int32_t setIndex,
                        const data::UserInfo& profile) {
  // Any negative index appends, not just -1.
  if (setIndex < 0) {
    list.users.push_back(profile);
  } else {
    if (setIndex >= static_cast<std::int32_t>(list.users.size())) return false;
    auto& user = list.users[static_cast<std::size_t>(setIndex)];
    // Copied field by field, because assigning the whole profile would wipe the user's stored test
    // results.
    user.name = profile.name;
    user.gender = profile.gender;
    user.hand = profile.hand;
    user.birthday = profile.birthday;
    user.height = profile.height;
    user.bodyWeight = profile.bodyWeight;
    user.school = profile.school;
  }
  if (list.index == -1) list.index = 0;
  return true;
}

ProfileFields ProfileForm::FieldsOf(const data::UserInfo& user) {
  // Positional, so the order must follow ProfileFields; swapping two strings would still compile.
  return {user.name,
          user.gender,
          user.hand,
          CalendarRules::DisplayText(CalendarRules::DateOf(user.birthday)),
          std::to_string(user.height),
          std::to_string(user.bodyWeight),
          user.school};
}

// Reads back what AvatarAddress writes for 1 to 9: an address ending in "head3" gives 3.
int ProfileForm::AvatarNumber(std::string_view hand) {
  if (hand.empty()) return -1;
  const char last = hand.back();
  return last >= '1' && last <= '9' ? last - '0' : -1;
}

std::string ProfileForm::AvatarAddress(int number) {
  return kAvatarBase + std::to_string(number);
}

}  // namespace users
