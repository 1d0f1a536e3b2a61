// What the two record panels share: the user's gender and records pages, and the arrows over the
// horizontal list (lit while the list can still scroll their way).
#pragma once

#include "data/Records.h"

namespace gui {
class Controller;
class GButton;
class GList;
}  // namespace gui

namespace users {

class RecordList {
 public:
  // c1: page 0 for "男", else 1; test: page 1 when the user has no acuity record, else 0.
  static void ShowUser(gui::Controller* c1, gui::Controller* test, const data::UserInfo& user);
  // With `flag` and more than one row, an arrow is shown selected while the list can scroll that
  // way; otherwise both are unselected.
  static void UpdateArrows(bool flag, gui::GList* list, gui::GButton* left, gui::GButton* right);
  // Shows `arrow` unselected and scrolls the list one row that way, animated.
  static void Step(gui::GList* list, gui::GButton* arrow, int direction);
  // After the rows are rebuilt: the newest (rightmost) row in view, without animation.
  static void ShowNewest(gui::GList* list);
};

}  // namespace users
