/*
 * Loads and saves the user list as a whole, creating it on first use.
 */
#include "data/UserInfoMod.h"

#include "data/SaveData.h"

namespace data {

UserInfoLst UserInfoMod::PlaceholderList() {
  UserInfo user;
  user.name = "用户";
  user.gender = "男";
  user.height = 150;
  user.bodyWeight = 50;
  user.hand = kDefaultHand;
  user.birthday = 0;
  user.school = "";
  user.left = 0;
  user.right = 0;
  UserInfoLst list;
  // The default of -1 would leave the new user unselected.
  list.index = 0;
  list.users.push_back(std::move(user));
  return list;
}

UserInfoLst UserInfoMod::userInfoList() {
  // Testing the key, not the decoded result, keeps an unreadable list from being overwritten by
  // the placeholder.
  if (!SaveData::HasKey(keyUserInfoLst)) {
    UserInfoLst list = PlaceholderList();
    SaveData::SetVal(keyUserInfoLst, list);
    return list;
  }
  return SaveData::GetVal<UserInfoLst>(keyUserInfoLst);
}

void UserInfoMod::userInfoList(const UserInfoLst& value) {
  SaveData::SetVal(keyUserInfoLst, value);
}

}  // namespace data
