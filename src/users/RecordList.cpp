/*
 * Stateless helpers that set pages, arrows and scroll position on the widgets a record panel
 * passes in.
 */
#include "users/RecordList.h"

#include "gui/Controller.h"
#include "gui/GButton.h"
#include "gui/GList.h"

namespace users {

void RecordList::ShowUser(gui::Controller* c1, gui::Controller* test, const data::UserInfo& user) {
  c1->SetSelectedIndex(user.gender == "男" ? 0 : 1);
  test->SetSelectedIndex(user.list.empty() ? 1 : 0);
}

void RecordList::UpdateArrows(bool flag, gui::GList* list, gui::GButton* left,
                              gui::GButton* right) {
  if (flag && list->numItems() > 1) {
    const double at = list->scrollPercent();
    // Scroll percent runs from 0 to 1: at 0.5 both arrows are lit, at 0 only the right one.
    left->SetSelected(at > 0.0);
    right->SetSelected(at < 1.0);
  } else {
    left->SetSelected(false);
    right->SetSelected(false);
  }
}

void RecordList::Step(gui::GList* list, gui::GButton* arrow, int direction) {
  // The arrow stays unlit during the animation; RecordPanel's scroll-end handler calls
  // UpdateArrows to set it again.
  arrow->SetSelected(false);
  list->ScrollStep(direction, true);
}

void RecordList::ShowNewest(gui::GList* list) {
  list->SetScrollPercent(1.0, false);
}

}  // namespace users
