// What a finished acuity test leaves behind: the advice text, the history record and the update of
// the current vision user. Written over any user-list type shaped like the stored records (`index`,
// `users`; a user's `left`, `right`, `list`; a record's `glasses`, `time`, `distance`, `left`,
// `right`, `eyes`, `tips`), so it does not depend on how the list is stored.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "acuity/Distance.h"
#include "acuity/TestingInfo.h"

namespace acuity {

// The advice stored with a test; line 8 (4.8) is the threshold of a good eye.
std::string AdviceTips(std::int32_t right, std::int32_t left);

// Both eyes' value of the record: the mean of the two lines, rounded down.
std::int32_t EyesValue(std::int32_t right, std::int32_t left);

// The position of the current vision user, or nothing when there is none: an index below 0, or
// one at or past the end of the list (a damaged or stale store), which must never be dereferenced.
std::optional<std::size_t> CurrentUserPosition(std::int32_t index, std::size_t userCount);

// The history record of one test taken at `timeSeconds` (seconds since the time base).
template <class UserTestT>
UserTestT MakeUserTest(const TestingInfo& info, std::int64_t timeSeconds) {
  UserTestT record{};
  record.glasses = info.glasses == glassesE::Y;
  record.time = timeSeconds;
  record.distance = DistanceLabel(info.distance);
  record.left = info.left;
  record.right = info.right;
  record.eyes = EyesValue(info.right, info.left);
  record.tips = AdviceTips(info.right, info.left);
  if constexpr (requires { record.chart; }) record.chart = info.mode == modeE::C ? "C" : "E";
  return record;
}

// Writes the results into the current user (latest left and right) and appends the record at the
// end of that user's history. Answers false, changing nothing, when there is no current user.
template <class UserInfoLstT>
bool AppendTestResult(UserInfoLstT& userList, const TestingInfo& info, std::int64_t timeSeconds) {
  auto position = CurrentUserPosition(userList.index, userList.users.size());
  if (!position) return false;
  auto& user = userList.users[*position];
  user.right = info.right;
  user.left = info.left;
  using UserTestT = typename decltype(user.list)::value_type;
  user.list.push_back(MakeUserTest<UserTestT>(info, timeSeconds));
  return true;
}

}  // namespace acuity
