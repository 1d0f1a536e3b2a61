/*
 * Lets the user pick a date from three looping lists. The choice is not stored anywhere: Chosen
 * works it out from the lists' scroll positions each time. Whenever the year or month comes to
 * rest, or a key turns a column, UpdateRows fits the month and day lists to the choice so that
 * they end at today. Btn_Sure hands the date to closeAction as text, while Btn_Cancel closes
 * without an answer.
 */
#include "users/DateCtrl.h"

#include <algorithm>
#include <vector>

#include "data/DataClock.h"
#include "gui/GList.h"
#include "ui/Config.h"

namespace users {

void DateCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = binding()->m_panel;
  AddOnClick(p->m_Btn_Sure, [this](gui::EventContext& c) { Btn_Sure(c); });
  AddOnClick(p->m_Btn_Cancel, [this](gui::EventContext& c) { Btn_Cancel(c); });
}

void DateCtrl::Init() {
  ui::ChildCtrl::Init();
  today_ = CalendarRules::DateOf(data::DataClock::Today());
  auto* p = binding()->m_panel;
  for (auto* label : {p->m_Lb_Pos0, p->m_Lb_Pos1, p->m_Lb_Pos2}) label->SetTouchable(false);
  struct Column {
    gui::GList* list;
    int rows;
    std::function<std::string(int)> text;
    int chosen;
  };
  const int years = CalendarRules::YearRows(today_.year);
  // The picker opens on 1 January of the current year. The 12 months and 28 days are only starting
  // counts; UpdateRows corrects them at the end of the setup.
  const Column columns[] = {
      {p->m_Year, years, [](int i) { return std::to_string(CalendarRules::kFirstYear + i) + "年"; },
       years - 1},
      {p->m_Month, 12, [](int i) { return std::to_string(i + 1) + "月"; }, 0},
      {p->m_Day, 28, [](int i) { return std::to_string(i + 1) + "日"; }, 0},
  };
  for (const Column& c : columns) {
    c.list->SetVirtualAndLoop();
    // The text function is copied into the renderer, because `columns` ends with this method while
    // the list goes on drawing rows.
    c.list->itemRenderer = [text = c.text](int index, gui::GObject* item) {
      item->SetText(text(index));
    };
    c.list->SetNumItems(c.rows);
    Choose(c.list, c.chosen);
  }
  // The day list needs no handler, as its choice does not change the other two columns.
  p->m_Year->onScrollEnd.Add([this] { UpdateRows(); });
  p->m_Month->onScrollEnd.Add([this] { UpdateRows(); });
  UpdateRows();
  if (ui::Config::IsVRorBox()) {
    // The three columns over the two buttons; on a column up and down turn it by one row and
    // confirm goes on to "确定".
    std::vector<gui::GObject*> buttons{p->m_Btn_Cancel, p->m_Btn_Sure};
    // Sorted by position, so that left and right follow the layout on screen.
    std::sort(buttons.begin(), buttons.end(),
              [](gui::GObject* a, gui::GObject* b) { return a->x() < b->x(); });
    remoteFocus.Open(*p, {{p->m_Year, p->m_Month, p->m_Day}, buttons}, [this] { Back(); });
    remoteFocus.keyFilter = [this](int key) { return ColumnKey(key); };
  }
}

// Returns false when the focus is not on a column, or for a key it has no use for, and true once
// it has acted on the key.
bool DateCtrl::ColumnKey(int key) {
  auto* p = binding()->m_panel;
  auto* list = dynamic_cast<gui::GList*>(remoteFocus.Focused());
  if (!list) return false;
  if (key == input::FocusGrid::kConfirm) {
    remoteFocus.FocusOn(p->m_Btn_Sure);
    return true;
  }
  if (key != input::FocusGrid::kUp && key != input::FocusGrid::kDown) return false;
  Choose(list, ChosenIndex(list) + (key == input::FocusGrid::kDown ? 1 : -1));
  UpdateRows();
  return true;
}

// The chosen row lies kChosenRow below the first visible one, and the remainder carries it past
// the list's end. With an offset of 2 and 12 rows, a first row of 11 means index 1.
int DateCtrl::ChosenIndex(const gui::GList* list) {
  const int n = list->numItems();
  if (n <= 0) return 0;
  return (list->GetFirstChildInView() + kChosenRow) % n;
}

// The inverse of ChosenIndex. The double remainder also accepts negative indices, as when
// ColumnKey goes up from 0: with an offset of 2 and 12 rows, -1 scrolls to row 9, which makes 11
// the chosen one.
void DateCtrl::Choose(gui::GList* list, int index) {
  const int n = list->numItems();
  if (n <= 0) return;
  list->ScrollToView(((index - kChosenRow) % n + n) % n, false, true);
}

CivilDate DateCtrl::Chosen() const {
  auto* p = binding()->m_panel;
  return {CalendarRules::kFirstYear + ChosenIndex(p->m_Year), ChosenIndex(p->m_Month) + 1,
          ChosenIndex(p->m_Day) + 1};
}

void DateCtrl::UpdateRows() {
  auto* p = binding()->m_panel;
  // Read before the counts change, so that the old month and day can be restored or cut to the new
  // end. Going from 31 March to April of a past year gives min(31, 30), the 30th.
  const CivilDate chosen = Chosen();
  const int months = CalendarRules::MonthRows(chosen.year, today_);
  if (p->m_Month->numItems() != months) {
    p->m_Month->SetNumItems(months);
    Choose(p->m_Month, std::min(chosen.month, months) - 1);
  }
  // The month is read again because the step above may have moved it.
  const int month = Chosen().month;
  const int days = CalendarRules::DayRows(chosen.year, month, p->m_Day->numItems(), today_);
  if (p->m_Day->numItems() != days) {
    p->m_Day->SetNumItems(days);
    Choose(p->m_Day, std::min(chosen.day, days) - 1);
  }
}

void DateCtrl::Btn_Sure(gui::EventContext&) {
  const std::string text = CalendarRules::PickedText(Chosen());
  // The answer is passed on before the closing begins; without a callback the picker just closes.
  if (closeAction) closeAction(text);
  AnimClose(true);
}

void DateCtrl::Btn_Cancel(gui::EventContext&) {
  AnimClose(true);
}

}  // namespace users
