#include "ui/AutoCtrl.h"

namespace ui {

void AutoCtrl::Instantiate(const std::string& name) {
  MainCtrl::Instantiate(name);
  AddBtn();
  Init();
}

void AutoCtrl::AddBtn() {
  MainCtrl::AddBtn();
}

void AutoCtrl::Back() {
  Close();
}

}  // namespace ui
