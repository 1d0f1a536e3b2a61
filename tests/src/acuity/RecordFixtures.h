// Records shaped like the stored user list, holding only the fields the acuity logic touches.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace acuity::fixtures {

struct Record {
  bool glasses = false;
  std::int64_t time = 0;
  std::string distance;
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::int32_t eyes = 0;
  std::string tips;
};

struct User {
  std::string name;
  std::int32_t left = 0;
  std::int32_t right = 0;
  std::vector<Record> list;
};

struct UserList {
  std::int32_t index = 0;
  std::vector<User> users;
};

}  // namespace acuity::fixtures
