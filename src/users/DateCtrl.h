// The profile editor's birthday picker: three looping columns (year, month, day) that never offer
// a date after today; the row in the second place of each column is the chosen one.
#pragma once

#include <functional>
#include <string>

#include "ui/AddVisionUserBinder.h"
#include "ui/CtrlNames.h"
#include "ui/Panel.h"
#include "users/CalendarRules.h"

namespace gui {
class EventContext;
class GList;
}  // namespace gui

namespace users {

class DateCtrl : public ui::Panel<DateCtrl, pkg::AddVisionUser::UI_Date> {
 public:
  static constexpr ui::PanelSpec kPanel{.package = ui::ChildNames::AddVisionUser,
                                        .component = ui::ChildNames::Date,
                                        .animType = ui::AnimType::ToTopEnd |
                                                    ui::AnimType::SizeStart |
                                                    ui::AnimType::AlphaEnd | ui::AnimType::SizeEnd};
  // The chosen row is the second one in view.
  static constexpr int kChosenRow = 1;

  explicit DateCtrl(std::function<void(const std::string&)> closeAction)
      : closeAction(std::move(closeAction)) {}
  std::function<void(const std::string&)> closeAction;

  void AddBtn() override;
  void Init() override;

  // The date the three columns show now.
  CivilDate Chosen() const;
  // Recomputes the month and day row counts for the chosen year and month.
  void UpdateRows();

  void Btn_Sure(gui::EventContext& context);
  void Btn_Cancel(gui::EventContext& context);

 private:
  // A remote's key on a focused column: up and down turn it, confirm goes on to "确定".
  bool ColumnKey(int key);
  static int ChosenIndex(const gui::GList* list);
  // Scrolls `list` so that item `index` is the chosen row.
  static void Choose(gui::GList* list, int index);
  CivilDate today_;
};

}  // namespace users
