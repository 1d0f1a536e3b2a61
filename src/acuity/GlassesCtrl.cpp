#include "acuity/GlassesCtrl.h"

#include "acuity/ChoiceButtons.h"
#include "acuity/OtherSettingCtrl.h"
#include "ui/CtrlNames.h"
#include "ui/VisionTestBinder.h"

namespace acuity {
namespace {

pkg::VisionTest::UI_panel3* Panel(const std::shared_ptr<gui::GComponent>& view) {
  auto* panel = dynamic_cast<pkg::VisionTest::UI_Glasses*>(view.get());
  return panel ? panel->m_panel : nullptr;
}

}  // namespace

GlassesCtrl* GlassesCtrl::inst = nullptr;

GlassesCtrl::~GlassesCtrl() {
  if (inst == this) inst = nullptr;
}

GlassesCtrl* GlassesCtrl::Instantiate(ui::ParentCtrl* parent, modeE mode) {
  auto* panel = ui::ChildCtrl::Instantiate<GlassesCtrl>(parent, ui::CtrlNames::VisionTest,
                                                        ui::ChildNames::Glasses, true);
  inst = panel;
  panel->mode = mode;
  panel->AddBtn();
  panel->Init();
  return panel;
}

void GlassesCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  auto* p = Panel(view_);
  if (!p) return;
  AddOnClick(p->m_Btn_Next, [this](gui::EventContext& c) { Btn_Next(c); });
  LinkChoices(p->m_glasses, {p->m_Btn_Yes, p->m_Btn_No});
}

void GlassesCtrl::Init() {
  animType = ui::AnimType::SizeStart | ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd;  // 35
  ui::ChildCtrl::Init();
}

void GlassesCtrl::Close(bool b) {
  if (inst == this) inst = nullptr;
  ui::ChildCtrl::Close(b);
}

int GlassesCtrl::GlassesPage() const {
  auto* p = Panel(view_);
  return p && p->m_glasses ? p->m_glasses->selectedIndex() : 0;
}

void GlassesCtrl::Btn_Next(gui::EventContext&) {
  OtherSettingCtrl::Instantiate(this, mode, static_cast<glassesE>(GlassesPage()));
}

}  // namespace acuity
