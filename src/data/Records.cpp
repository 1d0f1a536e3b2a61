#include "data/Records.h"

#include "data/DataClock.h"

namespace data {

using json::WriteKey;

namespace {

// Decodes the next value as the field's own type.
template <class T>
void ReadInto(JsonReader& reader, T& field) {
  field = JsonCodec<T>::Read(reader);
}

}  // namespace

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

UserTest JsonCodec<UserTest>::Read(JsonReader& reader) {
  UserTest record;
  reader.ReadObject("a test record", [&](std::string_view key) {
    if (key == "glasses") {
      ReadInto(reader, record.glasses);
    } else if (key == "time") {
      ReadInto(reader, record.time);
    } else if (key == "distance") {
      ReadInto(reader, record.distance);
    } else if (key == "left") {
      ReadInto(reader, record.left);
    } else if (key == "right") {
      ReadInto(reader, record.right);
    } else if (key == "eyes") {
      ReadInto(reader, record.eyes);
    } else if (key == "tips") {
      ReadInto(reader, record.tips);
    } else {
      reader.Skip();
    }
  });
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

UserInfo JsonCodec<UserInfo>::Read(JsonReader& reader) {
  UserInfo user;
  reader.ReadObject("a vision user", [&](std::string_view key) {
    // `age` is computed, never read back.
    if (key == "name") {
      ReadInto(reader, user.name);
    } else if (key == "gender") {
      ReadInto(reader, user.gender);
    } else if (key == "hand") {
      ReadInto(reader, user.hand);
    } else if (key == "birthday") {
      ReadInto(reader, user.birthday);
    } else if (key == "height") {
      ReadInto(reader, user.height);
    } else if (key == "bodyWeight") {
      ReadInto(reader, user.bodyWeight);
    } else if (key == "school") {
      ReadInto(reader, user.school);
    } else if (key == "left") {
      ReadInto(reader, user.left);
    } else if (key == "right") {
      ReadInto(reader, user.right);
    } else if (key == "list") {
      ReadInto(reader, user.list);
    } else {
      reader.Skip();
    }
  });
  return user;
}

void JsonCodec<UserInfoLst>::Write(std::string& out, const UserInfoLst& value) {
  WriteKey(out.append("{"), "index");
  json::WriteInteger(out, value.index);
  WriteKey(out.append(","), "users");
  JsonCodec<std::vector<UserInfo>>::Write(out, value.users);
  out.push_back('}');
}

UserInfoLst JsonCodec<UserInfoLst>::Read(JsonReader& reader) {
  UserInfoLst list;
  reader.ReadObject("the user list", [&](std::string_view key) {
    if (key == "index") {
      ReadInto(reader, list.index);
    } else if (key == "users") {
      ReadInto(reader, list.users);
    } else {
      reader.Skip();
    }
  });
  return list;
}

void JsonCodec<TestInfo>::Write(std::string& out, const TestInfo& value) {
  WriteKey(out.append("{"), "time");
  json::WriteInteger(out, value.time);
  WriteKey(out.append(","), "completeList");
  JsonCodec<std::vector<std::int32_t>>::Write(out, value.completeList);
  out.push_back('}');
}

TestInfo JsonCodec<TestInfo>::Read(JsonReader& reader) {
  TestInfo day;
  reader.ReadObject("a training day", [&](std::string_view key) {
    if (key == "time") {
      ReadInto(reader, day.time);
    } else if (key == "completeList") {
      ReadInto(reader, day.completeList);
    } else {
      reader.Skip();
    }
  });
  return day;
}

void JsonCodec<UserTestInfo>::Write(std::string& out, const UserTestInfo& value) {
  WriteKey(out.append("{"), "list");
  JsonCodec<std::vector<TestInfo>>::Write(out, value.list);
  out.push_back('}');
}

UserTestInfo JsonCodec<UserTestInfo>::Read(JsonReader& reader) {
  UserTestInfo record;
  reader.ReadObject("a training record", [&](std::string_view key) {
    if (key == "list") {
      ReadInto(reader, record.list);
    } else {
      reader.Skip();
    }
  });
  return record;
}

void JsonCodec<userLoginSend>::Write(std::string& out, const userLoginSend& value) {
  WriteKey(out.append("{"), "Name");
  json::WriteString(out, value.Name);
  out.push_back('}');
}

userLoginSend JsonCodec<userLoginSend>::Read(JsonReader& reader) {
  userLoginSend login;
  reader.ReadObject("the remembered login", [&](std::string_view key) {
    if (key == "Name") {
      ReadInto(reader, login.Name);
    } else {
      reader.Skip();
    }
  });
  return login;
}

}  // namespace data
