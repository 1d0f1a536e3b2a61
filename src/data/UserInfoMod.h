// The family's vision users with their acuity history. Every read decodes the stored list afresh;
// a change lasts once the whole list is written back.
#pragma once

#include <string_view>

#include "data/Records.h"
#include "data/StoreKeys.h"

namespace data {

class UserInfoMod {
 public:
  static constexpr std::string_view keyUserInfoLst = keys::kUserInfoLst;

  // The stored list. On first use it is created with one placeholder user, current at index 0.
  // A list that cannot be read comes back empty with no current user (logged, its text kept).
  static UserInfoLst userInfoList();
  static void userInfoList(const UserInfoLst& value);

  // The list a fresh installation starts with.
  static UserInfoLst PlaceholderList();
};

}  // namespace data
