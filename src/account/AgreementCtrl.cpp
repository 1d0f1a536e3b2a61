/*
 * Opens the agreement panel under a parent, records it in inst, and clears that record on closing.
 */
#include "account/AgreementCtrl.h"

#include "ui/AnimType.h"
#include "ui/CtrlNames.h"

namespace Http2 {

AgreementCtrl* AgreementCtrl::inst = nullptr;

AgreementCtrl* AgreementCtrl::Instantiate(ui::ParentCtrl* p) {
  auto* panel =
      ui::ChildCtrl::Instantiate<AgreementCtrl>(p, "Login", ui::ChildNames::Agreement, true);
  inst = panel;
  panel->AddBtn();
  panel->Init();
  return panel;
}

void AgreementCtrl::Init() {
  animType = ui::AnimType::SizeStart | ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd;
  ui::ChildCtrl::Init();
}

void AgreementCtrl::Back() {
  AnimClose(true);
}

void AgreementCtrl::Close(bool b) {
  // Closing an older panel must not erase the record of a newer one.
  if (inst == this) inst = nullptr;
  ui::ChildCtrl::Close(b);
}

}  // namespace Http2
