#include "training/ShuttleCtrl.h"

#include "training/ShuttleGameingCtrl.h"
#include "ui/CtrlNames.h"
#include "ui/ShuttleBinder.h"
#include "video/Tips.h"

namespace training {
namespace {

pkg::Shuttle::UI_panel* Panel(const std::shared_ptr<gui::GComponent>& view) {
  auto* v = dynamic_cast<pkg::Shuttle::UI_Shuttle*>(view.get());
  return v ? v->m_panel : nullptr;
}

}  // namespace

ShuttleCtrl* ShuttleCtrl::inst = nullptr;

ShuttleCtrl::~ShuttleCtrl() {
  if (inst == this) inst = nullptr;
}

ShuttleCtrl* ShuttleCtrl::Instantiate(ui::ParentCtrl* p, std::vector<video::VideoInfo> info) {
  auto* panel = ui::ChildCtrl::Instantiate<ShuttleCtrl>(p, ui::ChildNames::Shuttle,
                                                        ui::ChildNames::Shuttle, false);
  inst = panel;
  panel->videoInfo = std::move(info);
  panel->AddBtn();
  panel->Init();
  return panel;
}

void ShuttleCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  if (auto* p = Panel(view_))
    AddOnClick(p->m_Btn_Start, [this](gui::EventContext& c) { Btn_Start(c); });
}

void ShuttleCtrl::Init() {
  animType = ui::AnimType::SizeStart | ui::AnimType::SizeEnd | ui::AnimType::AlphaEnd |
             ui::AnimType::ToTopEnd;  // 99
  ui::ChildCtrl::Init();
}

void ShuttleCtrl::Btn_Start(gui::EventContext&) {
  ui::ParentCtrl* host = upper.get();
  auto queue = videoInfo;
  Close(false);
  Shuttle::GameingCtrl::Instantiate(host, std::move(queue));
}

void ShuttleCtrl::Back() {
  video::Tips::Instantiate(this, [this](bool quit) {
    if (quit) AnimClose(true);
  });
}

void ShuttleCtrl::Close(bool b) {
  if (inst == this) inst = nullptr;
  ui::ChildCtrl::Close(b);
}

}  // namespace training
