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
  // The chart: "E" or "C"; "" in records from before it was kept.
  std::string chart;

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

// Each record writes its fields in declaration order and maps the names it reads to its fields.
template <>
struct JsonCodec<UserTest> {
  static constexpr std::string_view kWhat = "a test record";
  static void Write(json::Document& out, const UserTest& value);
  static json::Target Member(UserTest& record, std::string_view key);
  static const json::ReadTable& Reading() { return json::RecordReading<UserTest>(); }
};
template <>
struct JsonCodec<UserInfo> {
  static constexpr std::string_view kWhat = "a vision user";
  static void Write(json::Document& out, const UserInfo& value);
  static json::Target Member(UserInfo& record, std::string_view key);
  static const json::ReadTable& Reading() { return json::RecordReading<UserInfo>(); }
};
template <>
struct JsonCodec<UserInfoLst> {
  static constexpr std::string_view kWhat = "the user list";
  static void Write(json::Document& out, const UserInfoLst& value);
  static json::Target Member(UserInfoLst& record, std::string_view key);
  static const json::ReadTable& Reading() { return json::RecordReading<UserInfoLst>(); }
};
template <>
struct JsonCodec<TestInfo> {
  static constexpr std::string_view kWhat = "a training day";
  static void Write(json::Document& out, const TestInfo& value);
  static json::Target Member(TestInfo& record, std::string_view key);
  static const json::ReadTable& Reading() { return json::RecordReading<TestInfo>(); }
};
template <>
struct JsonCodec<UserTestInfo> {
  static constexpr std::string_view kWhat = "a training record";
  static void Write(json::Document& out, const UserTestInfo& value);
  static json::Target Member(UserTestInfo& record, std::string_view key);
  static const json::ReadTable& Reading() { return json::RecordReading<UserTestInfo>(); }
};
template <>
struct JsonCodec<userLoginSend> {
  static constexpr std::string_view kWhat = "the remembered login";
  static void Write(json::Document& out, const userLoginSend& value);
  static json::Target Member(userLoginSend& record, std::string_view key);
  static const json::ReadTable& Reading() { return json::RecordReading<userLoginSend>(); }
};

}  // namespace data
