// Each vision user's record of completed training lessons, by day, indexed by the user's position
// in the user list.
#pragma once

#include <cstdint>
#include <string_view>

#include "data/Records.h"
#include "data/StoreKeys.h"

namespace data {

class UserTestInfoMod {
 public:
  static constexpr std::string_view keyUserTestInfo = keys::kUserTestInfo;

  // The ten stored records (absent entries for users without one).
  static UserTestInfoArray userTestInfo();
  static void userTestInfo(const UserTestInfoArray& value);

  // The record at `index`, or a new empty one (not stored) when that entry is absent.
  // Throws std::out_of_range for an index outside 0..9.
  static UserTestInfo GetUserTestInfo(std::int32_t index);

  // Records that the current user completed lesson `videoIndex` today: once per day, in
  // completion order. Does nothing without a current user.
  static void AddUserTestInfo(std::int32_t videoIndex);
};

}  // namespace data
