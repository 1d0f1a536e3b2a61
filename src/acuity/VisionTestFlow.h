// Decisions of the acuity test's entry screen that need no view: whether a test may start, what
// the latest result reads, and where leaving the screen goes. Written over any user-list type
// shaped like the stored records, like TestResult.h.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "acuity/E.h"
#include "acuity/TestResult.h"

namespace acuity {

// The toast shown when a test cannot start because there is no current vision user.
inline constexpr std::string_view kNoUserToast = "需要先添加资料";

// The current vision user, or nullptr when the list is empty, says "nobody" (index -1) or holds an
// index past its end. Every screen that reads or writes the current user goes through this.
template <class UserInfoLstT>
auto CurrentUser(UserInfoLstT& userList) -> decltype(&userList.users[0]) {
  auto position = CurrentUserPosition(userList.index, userList.users.size());
  return position ? &userList.users[*position] : nullptr;
}

// A test may start only with a current user; otherwise the screen shows kNoUserToast.
template <class UserInfoLstT>
bool CanStartTest(const UserInfoLstT& userList) {
  return CurrentUser(userList) != nullptr;
}

struct LatestResult {
  std::string left;
  std::string right;
};

// The current user's latest result as 5-point texts, or nothing when there is no current user or
// no record yet (the screen then keeps its placeholder texts).
template <class UserInfoLstT>
std::optional<LatestResult> LatestResultTexts(const UserInfoLstT& userList) {
  const auto* user = CurrentUser(userList);
  if (!user || user->list.empty()) return std::nullopt;
  const auto& last = user->list.back();
  return LatestResult{E::GetNore(last.left), E::GetNore(last.right)};
}

// Where leaving the entry screen goes, decided by the first screen that opened it.
struct BackTarget {
  // True for the profile panels, which hid themselves to open this screen: they are re-enabled
  // and refreshed instead of being opened again.
  bool reenableOpener = false;
  std::string screen;
};

// Throws std::out_of_range when no opener was recorded.
BackTarget BackTargetOf(const std::vector<std::string>& ctrlNames);

// The set-up panels' selected pages as the testing panel's input.
TestingInfo SetupAnswers(int modePage, int glassesPage, int distancePage);

}  // namespace acuity
