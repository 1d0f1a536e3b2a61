// The shared shape of the two record panels of one vision user (acuity history, training
// record): a horizontal list of rows with two arrows, the opener's callback called when the panel
// closes, and a button that goes to the matching activity.
#pragma once

#include <functional>
#include <utility>

#include "gui/GList.h"
#include "ui/Panel.h"
#include "users/RecordList.h"

namespace gui {
class EventContext;
}

namespace users {

template <class Self, class View>
class RecordPanel : public ui::Panel<Self, View> {
 public:
  RecordPanel(std::function<void()> action, int showIndex)
      : action(std::move(action)), showIndex(showIndex) {}
  // Called when the panel closes, so that the opener refreshes itself.
  std::function<void()> action;
  // The shown user's position in the family's list.
  int showIndex = 0;

  void AddBtn() override {
    ui::ChildCtrl::AddBtn();
    auto* p = this->binding()->m_panel;
    this->AddOnClick(p->m_Btn_Left, [this](gui::EventContext&) { Step(-1); });
    this->AddOnClick(p->m_Btn_Right, [this](gui::EventContext&) { Step(1); });
    this->AddOnClick(p->m_Btn_Test, [this](gui::EventContext& c) { Btn_Test(c); });
    p->m_List_Info->onScrollEnd.Add([this] { UpdateListType(true); });
  }

  void Init() override {
    ui::ChildCtrl::Init();
    UpdateListType(true);
  }

  void UpdateListType(bool flag) {
    auto* p = this->binding()->m_panel;
    RecordList::UpdateArrows(flag, p->m_List_Info, p->m_Btn_Left, p->m_Btn_Right);
  }

  // Calls the opener's callback, then closes without animation, re-enabling the opener.
  void Back() override {
    if (action) action();
    this->Close(true);
  }

  // Btn_Left (-1) and Btn_Right (1).
  void Step(int direction) {
    auto* p = this->binding()->m_panel;
    RecordList::Step(p->m_List_Info, direction < 0 ? p->m_Btn_Left : p->m_Btn_Right, direction);
  }

  virtual void Btn_Test(gui::EventContext& context) = 0;
};

}  // namespace users
