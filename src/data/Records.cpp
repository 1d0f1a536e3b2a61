#include "data/Records.h"

#include "data/DataClock.h"

namespace data {

using json::ReadField;
using json::WriteKey;

std::int32_t UserInfo::AgeAt(std::int64_t birthday, std::int64_t now) {
  // Whole days, truncated toward zero as a span of time is.
  const std::int64_t days = (now - birthday) / 86400;
  return static_cast<std::int32_t>(static_cast<float>(days) / 365.2422f);
}

std::int32_t UserInfo::age() const {
  return AgeAt(birthday, DataClock::Now());
}

void JsonCodec<UserTest>::Write(std::string& out, const UserTest& value) {
  WriteKey(out.append("{"), "glasses");
  JsonCodec<bool>::Write(out, value.glasses);
  WriteKey(out.append(","), "time");
  json::WriteInteger(out, value.time);
  WriteKey(out.append(","), "distance");
  json::WriteString(out, value.distance);
  WriteKey(out.append(","), "left");
  json::WriteInteger(out, value.left);
  WriteKey(out.append(","), "right");
  json::WriteInteger(out, value.right);
  WriteKey(out.append(","), "eyes");
  json::WriteInteger(out, value.eyes);
  WriteKey(out.append(","), "tips");
  json::WriteString(out, value.tips);
  out.push_back('}');
}

UserTest JsonCodec<UserTest>::Read(const nlohmann::json& value) {
  json::ExpectObject(value, "a test record");
  UserTest record;
  ReadField(value, "glasses", record.glasses);
  ReadField(value, "time", record.time);
  ReadField(value, "distance", record.distance);
  ReadField(value, "left", record.left);
  ReadField(value, "right", record.right);
  ReadField(value, "eyes", record.eyes);
  ReadField(value, "tips", record.tips);
  return record;
}

void JsonCodec<UserInfo>::Write(std::string& out, const UserInfo& value) {
  WriteKey(out.append("{"), "age");
  json::WriteInteger(out, value.age());
  WriteKey(out.append(","), "name");
  json::WriteString(out, value.name);
  WriteKey(out.append(","), "gender");
  json::WriteString(out, value.gender);
  WriteKey(out.append(","), "hand");
  json::WriteString(out, value.hand);
  WriteKey(out.append(","), "birthday");
  json::WriteInteger(out, value.birthday);
  WriteKey(out.append(","), "height");
  json::WriteInteger(out, value.height);
  WriteKey(out.append(","), "bodyWeight");
  json::WriteInteger(out, value.bodyWeight);
  WriteKey(out.append(","), "school");
  json::WriteString(out, value.school);
  WriteKey(out.append(","), "left");
  json::WriteInteger(out, value.left);
  WriteKey(out.append(","), "right");
  json::WriteInteger(out, value.right);
  WriteKey(out.append(","), "list");
  JsonCodec<std::vector<UserTest>>::Write(out, value.list);
  out.push_back('}');
}

UserInfo JsonCodec<UserInfo>::Read(const nlohmann::json& value) {
  json::ExpectObject(value, "a vision user");
  UserInfo user;
  // `age` is computed, never read back.
  ReadField(value, "name", user.name);
  ReadField(value, "gender", user.gender);
  ReadField(value, "hand", user.hand);
  ReadField(value, "birthday", user.birthday);
  ReadField(value, "height", user.height);
  ReadField(value, "bodyWeight", user.bodyWeight);
  ReadField(value, "school", user.school);
  ReadField(value, "left", user.left);
  ReadField(value, "right", user.right);
  ReadField(value, "list", user.list);
  return user;
}

void JsonCodec<UserInfoLst>::Write(std::string& out, const UserInfoLst& value) {
  WriteKey(out.append("{"), "index");
  json::WriteInteger(out, value.index);
  WriteKey(out.append(","), "users");
  JsonCodec<std::vector<UserInfo>>::Write(out, value.users);
  out.push_back('}');
}

UserInfoLst JsonCodec<UserInfoLst>::Read(const nlohmann::json& value) {
  json::ExpectObject(value, "the user list");
  UserInfoLst list;
  ReadField(value, "index", list.index);
  ReadField(value, "users", list.users);
  return list;
}

void JsonCodec<TestInfo>::Write(std::string& out, const TestInfo& value) {
  WriteKey(out.append("{"), "time");
  json::WriteInteger(out, value.time);
  WriteKey(out.append(","), "completeList");
  JsonCodec<std::vector<std::int32_t>>::Write(out, value.completeList);
  out.push_back('}');
}

TestInfo JsonCodec<TestInfo>::Read(const nlohmann::json& value) {
  json::ExpectObject(value, "a training day");
  TestInfo day;
  ReadField(value, "time", day.time);
  ReadField(value, "completeList", day.completeList);
  return day;
}

void JsonCodec<UserTestInfo>::Write(std::string& out, const UserTestInfo& value) {
  WriteKey(out.append("{"), "list");
  JsonCodec<std::vector<TestInfo>>::Write(out, value.list);
  out.push_back('}');
}

UserTestInfo JsonCodec<UserTestInfo>::Read(const nlohmann::json& value) {
  json::ExpectObject(value, "a training record");
  UserTestInfo record;
  ReadField(value, "list", record.list);
  return record;
}

void JsonCodec<userLoginSend>::Write(std::string& out, const userLoginSend& value) {
  WriteKey(out.append("{"), "Name");
  json::WriteString(out, value.Name);
  out.push_back('}');
}

userLoginSend JsonCodec<userLoginSend>::Read(const nlohmann::json& value) {
  json::ExpectObject(value, "the remembered login");
  userLoginSend login;
  ReadField(value, "Name", login.Name);
  return login;
}

}  // namespace data
