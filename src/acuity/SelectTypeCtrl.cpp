#include "acuity/SelectTypeCtrl.h"

#include "acuity/ChoiceButtons.h"
#include "acuity/GlassesCtrl.h"
#include "ui/CtrlNames.h"
#include "ui/VisionTestBinder.h"

namespace acuity {
namespace {

pkg::VisionTest::UI_panel2* Panel(const std::shared_ptr<gui::GComponent>& view) {
  auto* panel = dynamic_cast<pkg::VisionTest::UI_SelectType*>(view.get());
  return panel ? panel->m_panel : nullptr;
}

}  // namespace

SelectTypeCtrl* SelectTypeCtrl::inst = nullptr;

SelectTypeCtrl::~SelectTypeCtrl() {
  if (inst == this) inst = nullptr;
}

SelectTypeCtrl* SelectTypeCtrl::Instantiate(ui::ParentCtrl* parent) {
  auto* panel = ui::ChildCtrl::Instantiate<SelectTypeCtrl>(parent, ui::CtrlNames::VisionTest,
                                                           ui::ChildNames::SelectType, true);
  inst = panel;
  panel->AddBtn();
  panel->Init();
  return panel;
}

void SelectTypeCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = Panel(view_);
  if (!p) return;
  AddOnClick(p->m_Btn_Next, [this](gui::EventContext& c) { Btn_Next(c); });
  LinkChoices(p->m_mode, {p->m_Btn_E, p->m_Btn_C});
}

void SelectTypeCtrl::Init() {
  animType = ui::AnimType::SizeStart | ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd;  // 35
  ui::ChildCtrl::Init();
}

void SelectTypeCtrl::Close(bool b) {
  if (inst == this) inst = nullptr;
  ui::ChildCtrl::Close(b);
}

int SelectTypeCtrl::ModePage() const {
  auto* p = Panel(view_);
  return p && p->m_mode ? p->m_mode->selectedIndex() : 0;
}

void SelectTypeCtrl::Btn_Next(gui::EventContext&) {
  GlassesCtrl::Instantiate(this, static_cast<modeE>(ModePage()));
}

}  // namespace acuity
