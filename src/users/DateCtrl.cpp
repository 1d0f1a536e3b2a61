#include "users/DateCtrl.h"

#include "data/DataClock.h"
#include "gui/GList.h"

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
  const Column columns[] = {
      {p->m_Year, years, [](int i) { return std::to_string(CalendarRules::kFirstYear + i) + "年"; },
       years - 1},
      {p->m_Month, 12, [](int i) { return std::to_string(i + 1) + "月"; }, 0},
      {p->m_Day, 28, [](int i) { return std::to_string(i + 1) + "日"; }, 0},
  };
  for (const Column& c : columns) {
    c.list->SetVirtualAndLoop();
    c.list->itemRenderer = [text = c.text](int index, gui::GObject* item) {
      item->SetText(text(index));
    };
    c.list->SetNumItems(c.rows);
    Choose(c.list, c.chosen);
  }
  p->m_Year->onScrollEnd.Add([this] { UpdateRows(); });
  p->m_Month->onScrollEnd.Add([this] { UpdateRows(); });
  UpdateRows();
}

int DateCtrl::ChosenIndex(const gui::GList* list) {
  const int n = list->numItems();
  if (n <= 0) return 0;
  return (list->GetFirstChildInView() + kChosenRow) % n;
}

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
  const CivilDate chosen = Chosen();
  const int months = CalendarRules::MonthRows(chosen.year, today_);
  if (p->m_Month->numItems() != months) {
    p->m_Month->SetNumItems(months);
    Choose(p->m_Month, std::min(chosen.month, months) - 1);
  }
  const int month = Chosen().month;
  const int days = CalendarRules::DayRows(chosen.year, month, p->m_Day->numItems(), today_);
  if (p->m_Day->numItems() != days) {
    p->m_Day->SetNumItems(days);
    Choose(p->m_Day, std::min(chosen.day, days) - 1);
  }
}

void DateCtrl::Btn_Sure(gui::EventContext&) {
  const std::string text = CalendarRules::PickedText(Chosen());
  if (closeAction) closeAction(text);
  AnimClose(true);
}

void DateCtrl::Btn_Cancel(gui::EventContext&) {
  AnimClose(true);
}

}  // namespace users
