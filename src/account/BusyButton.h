// A network button while its request is in flight: it takes no tap and its title says that it is
// working; it comes back (title and touch) when the answer, or the failure, arrives. A button
// whose view has gone meanwhile is left alone.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace gui {
class GButton;
}

namespace Http2 {

inline constexpr std::string_view kLoggingInTitle = "登录中…";
inline constexpr std::string_view kSigningUpTitle = "注册中…";
inline constexpr std::string_view kSubmittingTitle = "提交中…";
inline constexpr std::string_view kSendingTitle = "发送中…";

class BusyButton {
 public:
  // Marks `button` busy with `workingTitle`; Release (or the last copy's end) gives it back.
  static std::shared_ptr<BusyButton> Hold(gui::GButton& button, std::string_view workingTitle);
  ~BusyButton() { Release(); }
  void Release();

 private:
  std::weak_ptr<gui::GButton> button_;
  std::string title_;
  bool released_ = false;
};

}  // namespace Http2
