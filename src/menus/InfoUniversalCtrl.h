// One eye-knowledge article: a panel of package "Info" whose pages (Com_Text0, Com_Text1, ...)
// are flipped by its controller c1, with the previous and next buttons or a swipe. The article
// "Eyes" plays an explanatory video from its last page. The same class serves every article, so
// it binds its view by name rather than through one generated binding.
#pragma once

#include <string>
#include <vector>

#include "ui/ChildCtrl.h"
#include "ui/InstRef.h"

namespace gui {
class Controller;
class EventContext;
class GComponent;
}  // namespace gui

namespace menus::Info {

class InfoUniversalCtrl : public ui::ChildCtrl {
 public:
  static inline ui::InstRef<InfoUniversalCtrl> inst;
  // The page of "Eyes" that holds the video button.
  static constexpr int kVideoPage = 2;
  static constexpr const char* kVideoExitQuestion = "你确定要退出观看眼睛的秘密码?";

  // Opens article `component` on the UI root above every screen; none (with an error) when the
  // package has no such article.
  static InfoUniversalCtrl* Instantiate(ui::ParentCtrl* parent, const std::string& component);

  gui::Controller* m_c1 = nullptr;
  std::vector<gui::GComponent*> Com_Text;

  void Init() override;
  void AddBtn() override;
  void Update() override;
  // Shows or hides the view with the flag, then enables or disables the panel.
  void SetEnable(bool b) override;
  void Back() override;
  using ui::ChildCtrl::Close;
  void Close(bool b) override;

  void Btn_Video(gui::EventContext& context);
  // Moves to the previous or next page, staying within the article.
  void Flip(int step);
  const std::string& article() const { return article_; }

 private:
  std::string article_;
};

}  // namespace menus::Info
