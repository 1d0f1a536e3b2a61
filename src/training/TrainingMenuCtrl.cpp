/*
 * Shows one catalogue entry as a list of cards and sends a tapped card to the dispatcher as a
 * queue of one item. The constructor copies the entry, Instantiate builds the view and calls Init,
 * and Init fills the list. Back closes the screen, which also stops the player, and then shows the
 * hall.
 */
#include "training/TrainingMenuCtrl.h"

#include "engine/Log.h"
#include "gui/GList.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "video/CardList.h"
#include "video/Help2Child.h"
#include "video/VideoConfig.h"

namespace training {

TrainingMenuCtrl::TrainingMenuCtrl(std::size_t entry) {
  const video::VideoConfig* catalogue = video::VideoConfig::inst();
  // An index past the catalogue's end leaves config at its default.
  if (catalogue && entry < catalogue->config.size()) config = catalogue->config[entry];
}

void TrainingMenuCtrl::Instantiate(const std::string& name) {
  ui::MainCtrl::Instantiate(name);
  Init();
}

gui::GList* TrainingMenuCtrl::List() const {
  // Both parts are found by name, so a view that lacks either gives null, which Init logs.
  auto* panel = view_ ? dynamic_cast<gui::GComponent*>(view_->GetChild("panel")) : nullptr;
  return panel ? dynamic_cast<gui::GList*>(panel->GetChild("Lst_Child")) : nullptr;
}

void TrainingMenuCtrl::Init() {
  gui::GList* list = List();
  if (!list) {
    engine::Log::Error(ctrlName + ": the view has no panel/Lst_Child");
    return;
  }
  view_->SetOpaque(false);
  if (auto* panel = view_->GetChild("panel"))
    static_cast<gui::GComponent*>(panel)->SetOpaque(false);
  animType = ui::AnimType::None;
  video::FillCards(list, config.child);
  list->onClickItem.Clear();
  list->onClickItem.Add([this](gui::EventContext& c) { onClickItem(c); });
  ui::MainCtrl::Init();
}

void TrainingMenuCtrl::onClickItem(gui::EventContext& context) {
  gui::GList* list = List();
  if (!list || !context.data) return;
  const int index = list->GetChildIndex(context.data);
  // The index must fall within config.child, the items the cards were filled from.
  if (index < 0 || index >= static_cast<int>(config.child.size())) return;
  video::Help2Child::To(this, {config.child[static_cast<std::size_t>(index)]});
}

void TrainingMenuCtrl::Close() {
  ui::MainCtrl::Close();
  video::Help2Child::StopPlayer();
}

void TrainingMenuCtrl::Back() {
  Close();
  ui::CtrlManager::ShowPanel(this, ui::CtrlNames::Hall);
}

}  // namespace training
