// The records the application keeps as JSON in the preference store: the vision users with their
// acuity history, the per-user training record and the remembered login.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "data/Json.h"

namespace data {

// The avatar a new vision user starts with.
inline constexpr const char* kDefaultHand = "ui://Basics/eyetest_image_head1";

// One acuity test, appended to the history by the result screen.
struct UserTest {
  bool glasses = false;
  // Seconds since the time base.
  std::int64_t time = 0;
  // "50cm", "1m", "2m" or "3m".
  std::string distance;
  std::int32_t left = 0;
  std::int32_t right = 0;
  // (left + right) / 2, rounded down.
  std::int32_t eyes = 0;
  // The advice chosen by the result screen; stored, not shown.
  std::string tips;

  bool operator==(const UserTest&) const = default;
};

// One vision user. Its JSON starts with the computed `age`, which reading ignores.
struct UserInfo {
  std::string name;
  std::string gender;
  std::string hand = kDefaultHand;
  // Local midnight of the birth date, seconds since the time base.
  std::int64_t birthday = 0;
  std::int32_t height = 0;
  std::int32_t bodyWeight = 0;
  std::string school;
  // Latest results, as chart-line indexes.
  std::int32_t left = 0;
  std::int32_t right = 0;
  // Acuity history, oldest first.
  std::vector<UserTest> list;

  // Whole years since the birthday, now.
  std::int32_t age() const;
  // Whole years between `birthday` and `now` (both seconds since the time base): whole days
  // divided by 365.2422 in single precision, truncated.
  static std::int32_t AgeAt(std::int64_t birthday, std::int64_t now);

  bool operator==(const UserInfo&) const = default;
};

// The family's vision users and which one is current.
struct UserInfoLst {
  // Position of the current user in `users`; -1 for none.
  std::int32_t index = -1;
  std::vector<UserInfo> users;

  bool operator==(const UserInfoLst&) const = default;
};

// One day of a user's training record.
struct TestInfo {
  // The day's local midnight, seconds since the time base.
  std::int64_t time = 0;
  // Lessons completed that day, each once, in completion order.
  std::vector<std::int32_t> completeList;

  bool operator==(const TestInfo&) const = default;
};

// One user's training record, days in the order they were first recorded.
struct UserTestInfo {
  std::vector<TestInfo> list;

  bool operator==(const UserTestInfo&) const = default;
};

// The training records of all users, by the user's position in the user list.
inline constexpr std::size_t kUserTestInfoSlots = 10;
using UserTestInfoArray = std::array<std::optional<UserTestInfo>, kUserTestInfoSlots>;

// The remembered login: the phone number only (the password lives in the credential store).
struct userLoginSend {
  std::string Name;

  bool operator==(const userLoginSend&) const = default;
};

template <>
struct JsonCodec<UserTest> {
  static void Write(std::string& out, const UserTest& value);
  static UserTest Read(JsonReader& reader);
};
template <>
struct JsonCodec<UserInfo> {
  static void Write(std::string& out, const UserInfo& value);
  static UserInfo Read(JsonReader& reader);
};
template <>
struct JsonCodec<UserInfoLst> {
  static void Write(std::string& out, const UserInfoLst& value);
  static UserInfoLst Read(JsonReader& reader);
};
template <>
struct JsonCodec<TestInfo> {
  static void Write(std::string& out, const TestInfo& value);
  static TestInfo Read(JsonReader& reader);
};
template <>
struct JsonCodec<UserTestInfo> {
  static void Write(std::string& out, const UserTestInfo& value);
  static UserTestInfo Read(JsonReader& reader);
};
template <>
struct JsonCodec<userLoginSend> {
  static void Write(std::string& out, const userLoginSend& value);
  static userLoginSend Read(JsonReader& reader);
};

}  // namespace data
