// The shape of the two training menus (the Not-myopia challenge and Improve eyesight): one entry
// of the training catalogue shown as a row of cards; a card starts its own item through the
// dispatcher. The entry is copied once, when the controller is made at start-up.
#pragma once

#include <cstddef>
#include <string>

#include "gui/GList.h"
#include "ui/CtrlManager.h"
#include "ui/CtrlNames.h"
#include "ui/Screen.h"
#include "video/CardList.h"
#include "video/Help2Child.h"
#include "video/VideoConfig.h"
#include "video/VideoInfo.h"

namespace training {

template <class Self, class View, std::size_t kEntry>
class TrainingMenu : public ui::Screen<Self, View> {
 public:
  static constexpr ui::ScreenSpec kScreen{.animType = ui::AnimType::None};

  video::VideoInfo config;
  bool testTime = true;

  TrainingMenu() {
    const video::VideoConfig* catalogue = video::VideoConfig::inst();
    if (catalogue && kEntry < catalogue->config.size()) config = catalogue->config[kEntry];
  }

  gui::GList* List() const { return this->binding()->m_panel->m_Lst_Child; }

  void AddBtn() override { ui::MainCtrl::AddBtn(); }

  void Init() override {
    this->view_->SetOpaque(false);
    this->binding()->m_panel->SetOpaque(false);
    gui::GList* list = List();
    video::FillCards(list, config.child);
    list->onClickItem.Clear();
    list->onClickItem.Add([this](gui::EventContext& c) { onClickItem(c); });
    ui::MainCtrl::Init();
  }

  // A card: a play queue of that one item, handed to the dispatcher with this screen as parent.
  void onClickItem(gui::EventContext& context) {
    const int index = context.data ? List()->GetChildIndex(context.data) : -1;
    if (index < 0 || index >= static_cast<int>(config.child.size())) return;
    video::Help2Child::To(this, {config.child[static_cast<std::size_t>(index)]});
  }

  void Close() override {
    ui::MainCtrl::Close();
    video::Help2Child::StopPlayer();
  }

  void Back() override {
    Close();
    ui::CtrlManager::ShowPanel(this, ui::CtrlNames::Hall);
  }
};

}  // namespace training
