// The profile editor's form without its screen: checks the seven values, reads them into a
// profile and puts the profile into the family's list (appended, or replacing the edited user's
// fields while keeping that user's results).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "data/Records.h"

namespace users {

struct ProfileFields {
  std::string name;
  std::string gender;
  std::string hand;
  std::string birthday;
  std::string height;
  std::string bodyWeight;
  std::string school;
};

enum class FormCheck : std::int32_t { Ok = 0, Incomplete = 1, Malformed = 2 };

struct FormResult {
  FormCheck check = FormCheck::Ok;
  data::UserInfo profile;
  // Which value could not be read (for the log).
  std::string error;
};

class ProfileForm {
 public:
  static constexpr const char* kIncomplete = "请填写完整信息";
  static constexpr const char* kMalformed = "请填写正确格式信息";
  static constexpr const char* kSaved = "信息录入成功";
  static constexpr const char* kAvatarBase = "ui://Basics/eyetest_image_head";

  static FormResult Read(const ProfileFields& fields);
  // Appends (setIndex -1) or replaces the profile fields of user `setIndex`; makes the first
  // user current when none was. False when `setIndex` names no user.
  static bool Apply(data::UserInfoLst& list, std::int32_t setIndex, const data::UserInfo& profile);
  // The form's values of a stored user (birthday as "yyyy-MM-dd").
  static ProfileFields FieldsOf(const data::UserInfo& user);

  // The avatar number of an address (its last character); -1 when that is not a digit 1..9.
  static int AvatarNumber(std::string_view hand);
  static std::string AvatarAddress(int number);
};

}  // namespace users
