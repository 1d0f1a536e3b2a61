/*
 * Converts the stored records to and from JSON and computes a user's age. For each record, Write
 * adds the members in a fixed order, and Member answers a name met while reading with the field it
 * belongs to. The records nest: a user list holds users and a user holds tests, so one Write of
 * the list reaches down to each test. The names in a Write and its Member must stay in step,
 * because a name changed on one side alone no longer finds its field. The computed age is the one
 * member written without a field to read into.
 */
#include "data/Records.h"

#include "data/DataClock.h"

namespace data {

using json::Into;
using json::ObjectWriter;
using json::Target;

// A birthday later than now gives zero or a negative age, since nothing here clamps the span.
std::int32_t UserInfo::AgeAt(std::int64_t birthday, std::int64_t now) {
  // Whole days, truncated toward zero as a span of time is.
  const std::int64_t days = (now - birthday) / 86400;
  // The cast drops the fraction: 3653 days give about 10.002 and so 10, while 3652 days give about
  // 9.999 and so 9.
  return static_cast<std::int32_t>(static_cast<float>(days) / 365.2422f);
}

std::int32_t UserInfo::age() const {
  return AgeAt(birthday, DataClock::Now());
}

void JsonCodec<UserTest>::Write(json::Document& out, const UserTest& value) {
  ObjectWriter writer(out, 8);
  writer.Add("glasses", value.glasses)
      .Add("time", value.time)
      .Add("distance", value.distance)
      .Add("left", value.left)
      .Add("right", value.right)
      .Add("eyes", value.eyes)
      .Add("tips", value.tips);
  // Records from before the chart was kept stay in their first layout.
  if (!value.chart.empty()) writer.Add("chart", value.chart);
}

// Names match exactly, including case; a name that is no field gets an empty Target.
Target JsonCodec<UserTest>::Member(UserTest& record, std::string_view key) {
  if (key == "glasses") return Into(record.glasses);
  if (key == "time") return Into(record.time);
  if (key == "distance") return Into(record.distance);
  if (key == "left") return Into(record.left);
  if (key == "right") return Into(record.right);
  if (key == "eyes") return Into(record.eyes);
  if (key == "tips") return Into(record.tips);
  if (key == "chart") return Into(record.chart);
  return {};
}

// The age is worked out at the moment of writing, so the same user written a year later yields
// different JSON although no field changed.
void JsonCodec<UserInfo>::Write(json::Document& out, const UserInfo& value) {
  ObjectWriter(out, 11)
      .Add("age", value.age())
      .Add("name", value.name)
      .Add("gender", value.gender)
      .Add("hand", value.hand)
      .Add("birthday", value.birthday)
      .Add("height", value.height)
      .Add("bodyWeight", value.bodyWeight)
      .Add("school", value.school)
      .Add("left", value.left)
      .Add("right", value.right)
      .Add("list", value.list);
}

Target JsonCodec<UserInfo>::Member(UserInfo& user, std::string_view key) {
  // `age` is computed, never read back.
  if (key == "name") return Into(user.name);
  if (key == "gender") return Into(user.gender);
  if (key == "hand") return Into(user.hand);
  if (key == "birthday") return Into(user.birthday);
  if (key == "height") return Into(user.height);
  if (key == "bodyWeight") return Into(user.bodyWeight);
  if (key == "school") return Into(user.school);
  if (key == "left") return Into(user.left);
  if (key == "right") return Into(user.right);
  if (key == "list") return Into(user.list);
  return {};
}

void JsonCodec<UserInfoLst>::Write(json::Document& out, const UserInfoLst& value) {
  ObjectWriter(out, 2).Add("index", value.index).Add("users", value.users);
}

// The index is taken as stored and not checked against the users, so code that uses it must check
// the range itself.
Target JsonCodec<UserInfoLst>::Member(UserInfoLst& list, std::string_view key) {
  if (key == "index") return Into(list.index);
  if (key == "users") return Into(list.users);
  return {};
}

void JsonCodec<TestInfo>::Write(json::Document& out, const TestInfo& value) {
  ObjectWriter(out, 2).Add("time", value.time).Add("completeList", value.completeList);
}

Target JsonCodec<TestInfo>::Member(TestInfo& day, std::string_view key) {
  if (key == "time") return Into(day.time);
  if (key == "completeList") return Into(day.completeList);
  return {};
}

void JsonCodec<UserTestInfo>::Write(json::Document& out, const UserTestInfo& value) {
  ObjectWriter(out, 1).Add("list", value.list);
}

Target JsonCodec<UserTestInfo>::Member(UserTestInfo& record, std::string_view key) {
  if (key == "list") return Into(record.list);
  return {};
}

void JsonCodec<userLoginSend>::Write(json::Document& out, const userLoginSend& value) {
  ObjectWriter(out, 1).Add("Name", value.Name);
}

Target JsonCodec<userLoginSend>::Member(userLoginSend& login, std::string_view key) {
  // The capital N is part of the stored format; records already written would lose their number if
  // it changed.
  if (key == "Name") return Into(login.Name);
  return {};
}

}  // namespace data
