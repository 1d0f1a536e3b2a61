/*
 * Keeps the training days of each user in a fixed array of slots, stored as one value. Adding a
 * lesson takes the current user from UserInfoMod, reads the whole array, changes a copy of that
 * user's record and writes the whole array back. The slot is the user's position, so reordering
 * the user list without the records would attach them to other users.
 */
#include "data/UserTestInfoMod.h"

#include <algorithm>
#include <stdexcept>

#include "data/DataClock.h"
#include "data/SaveData.h"
#include "data/UserInfoMod.h"
#include "engine/Log.h"

namespace data {
namespace {

void CheckIndex(std::int32_t index) {
  if (index < 0 || index >= static_cast<std::int32_t>(kUserTestInfoSlots)) {
    throw std::out_of_range("UserTestInfoMod: user position " + std::to_string(index) +
                            " is outside 0..9");
  }
}

UserTestInfo EntryOrNew(const UserTestInfoArray& records, std::int32_t index) {
  CheckIndex(index);
  const auto& entry = records[static_cast<std::size_t>(index)];
  return entry ? *entry : UserTestInfo{};
}

}  // namespace

UserTestInfoArray UserTestInfoMod::userTestInfo() {
  return SaveData::GetVal<UserTestInfoArray>(keyUserTestInfo);
}

void UserTestInfoMod::userTestInfo(const UserTestInfoArray& value) {
  SaveData::SetVal(keyUserTestInfo, value);
}

UserTestInfo UserTestInfoMod::GetUserTestInfo(std::int32_t index) {
  // Rejects a bad position before the store is read and decrypted.
  CheckIndex(index);
  return EntryOrNew(userTestInfo(), index);
}

void UserTestInfoMod::AddUserTestInfo(std::int32_t videoIndex) {
  const std::int64_t today = DataClock::Today();
  const UserInfoLst users = UserInfoMod::userInfoList();
  if (users.index < 0) return;
  engine::Log::Info(ToJson(users));
  if (users.index >= static_cast<std::int32_t>(kUserTestInfoSlots)) {
    // Only a damaged list can point here; there is no slot to record into.
    engine::Log::Error("UserTestInfoMod: the current user position " + std::to_string(users.index) +
                       " has no training record slot");
    return;
  }
  UserTestInfoArray records = userTestInfo();
  UserTestInfo record = EntryOrNew(records, users.index);
  // Days match by exact equality, so Today must return the same value throughout a day.
  auto day = std::find_if(record.list.begin(), record.list.end(),
                          [&](const TestInfo& info) { return info.time == today; });
  if (day != record.list.end()) {
    auto& done = day->completeList;
    // Completing lessons 3, 5 and 3 again on one day leaves 3, 5.
    if (std::find(done.begin(), done.end(), videoIndex) == done.end()) done.push_back(videoIndex);
  } else {
    record.list.push_back(TestInfo{today, {videoIndex}});
  }
  // The record is a copy, so it must be put back before the array is stored.
  records[static_cast<std::size_t>(users.index)] = std::move(record);
  userTestInfo(records);
}

}  // namespace data
