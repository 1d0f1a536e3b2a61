/*
 * Builds an article panel from a component name, finds its parts by child name and flips its pages
 * through one controller. Instantiate makes the view first, then creates and attaches the panel,
 * and runs Init before AddBtn. Buttons and swipes meet in Flip, and the static inst refers to the
 * panel from Instantiate until Close releases it.
 */
#include "menus/InfoUniversalCtrl.h"

#include <algorithm>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "gui/Controller.h"
#include "gui/GComponent.h"
#include "ui/AnimType.h"
#include "ui/CtrlNames.h"
#include "video/VideoConfig.h"
#include "video/VideoPlayCtrl.h"

namespace menus::Info {

// The view is made before the panel, so an unknown article returns null with no panel created and
// inst unchanged.
InfoUniversalCtrl* InfoUniversalCtrl::Instantiate(ui::ParentCtrl* parent,
                                                  const std::string& component) {
  auto view = MakeView(parent, ui::CtrlNames::Info, component, false);
  if (!view) {
    engine::Log::Error("InfoUniversalCtrl: package Info has no article \"" + component + "\"");
    return nullptr;
  }
  auto* panel = engine::Runtime::Get().Create<InfoUniversalCtrl>();
  // Btn_Video compares this name later to tell which article is showing.
  panel->article_ = component;
  panel->animType = ui::AnimType::SizeInSizeAlphaOut;
  panel->Attach(parent, ui::CtrlNames::Info, component, std::move(view));
  inst.Set(panel);
  // The buttons are looked up in the panel that Init finds.
  panel->Init();
  panel->AddBtn();
  return panel;
}

void InfoUniversalCtrl::Init() {
  ui::ChildCtrl::Init();
  // On a remote an article opens on "下一页".
  if (m_panel) remoteFocus.FocusOn(m_panel->GetChild("Btn_Next"));
  if (m_panel) m_Light = m_panel->GetChild("Com_Light");
  m_c1 = m_panel ? m_panel->GetController("c1") : nullptr;
  // Emptied first so that a second Init doesn't list the pages twice. Without a controller the
  // list stays empty and Flip does nothing.
  Com_Text.clear();
  if (!m_c1) return;
  // A page with no matching component is skipped, so positions can shift: if Com_Text1 is missing,
  // Com_Text2 lands at index 1.
  for (int i = 0; i < m_c1->pageCount(); ++i) {
    auto* page = dynamic_cast<gui::GComponent*>(m_panel->GetChild("Com_Text" + std::to_string(i)));
    if (page) Com_Text.push_back(page);
  }
}

void InfoUniversalCtrl::AddBtn() {
  ui::ChildCtrl::AddBtn();
  if (!m_panel) return;
  // Articles share this code but not all their buttons, so each one is wired only if found.
  if (auto* video = m_panel->GetChild("Btn_Video")) {
    AddOnClick(video, [this](gui::EventContext& c) { Btn_Video(c); });
  }
  if (auto* prev = m_panel->GetChild("Btn_Prev")) {
    AddOnClick(prev, [this](gui::EventContext&) { Flip(-1); });
  }
  if (auto* next = m_panel->GetChild("Btn_Next")) {
    AddOnClick(next, [this](gui::EventContext&) { Flip(1); });
  }
  // A swipe to the left goes forward, like turning a paper page.
  GH.Add([this](input::GestureState state) {
    if (state == input::GestureState::Left) Flip(1);
    if (state == input::GestureState::Right) Flip(-1);
  });
}

void InfoUniversalCtrl::Update() {
  ui::ChildCtrl::Update();
  GestureOnClick(false);
}

// The ends hold rather than wrap: with 5 pages, a step of 1 from page 4 gives 5, clamped back to
// 4. The zero-page check also protects std::clamp, whose upper bound would be -1, below its lower
// bound.
void InfoUniversalCtrl::Flip(int step) {
  if (!m_c1 || m_c1->pageCount() == 0) return;
  const int page = std::clamp(m_c1->selectedIndex() + step, 0, m_c1->pageCount() - 1);
  m_c1->SetSelectedIndex(page);
}

void InfoUniversalCtrl::SetEnable(bool b) {
  if (view_) view_->SetVisible(b);
  ui::ChildCtrl::SetEnable(b);
}

void InfoUniversalCtrl::Back() {
  AnimClose(true);
}

void InfoUniversalCtrl::Close(bool b) {
  inst.Release(this);
  ui::ChildCtrl::Close(b);
}

// A click counts only in the Eyes article on page index 2, the third page; elsewhere it is
// ignored.
void InfoUniversalCtrl::Btn_Video(gui::EventContext&) {
  if (article_ != ui::ChildNames::Eyes || !m_c1 || m_c1->selectedIndex() != kVideoPage) return;
  const auto* catalogue = video::VideoConfig::inst();
  if (!catalogue) {
    engine::Log::Error("InfoUniversalCtrl: no video catalogue for the eye video");
    return;
  }
  video::VideoPlayCtrl::Instantiate(this, {catalogue->eyesConfig}, std::string(kVideoExitQuestion));
}

}  // namespace menus::Info
