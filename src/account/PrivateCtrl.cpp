/*
 * Tracks the newest panel in inst, which is set before AddBtn and Init run on it.
 */
#include "account/PrivateCtrl.h"

#include "ui/AnimType.h"
#include "ui/CtrlNames.h"

namespace Http2 {

PrivateCtrl* PrivateCtrl::inst = nullptr;

PrivateCtrl* PrivateCtrl::Instantiate(ui::ParentCtrl* p) {
  auto* panel = ui::ChildCtrl::Instantiate<PrivateCtrl>(p, "Login", ui::ChildNames::Private, true);
  inst = panel;
  panel->AddBtn();
  panel->Init();
  return panel;
}

void PrivateCtrl::Init() {
  animType = ui::AnimType::SizeStart | ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd;
  ui::ChildCtrl::Init();
}

void PrivateCtrl::Back() {
  AnimClose(true);
}

void PrivateCtrl::Close(bool b) {
  // An older panel closing late must not clear the pointer to a newer one.
  if (inst == this) inst = nullptr;
  ui::ChildCtrl::Close(b);
}

}  // namespace Http2
