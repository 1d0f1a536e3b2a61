// Sends the application's requests to the host activity as JSON text; requests with an answer
// first register their callback with the event receiver.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "bridge/EventDelegate.h"
#include "bridge/WxShare.h"

namespace engine {
class HostActivity;
}

namespace bridge {

class PhoneEventScript {
 public:
  // The host activity's class, as the host names it.
  static constexpr const char* jc = "com.qelmar.MainActivity";
  // Path of the download page on the web site, shared by ShareUrl.
  static constexpr const char* downloadPage = "/download/vxm.html";

  // Becomes `inst` and takes the current host activity; without one it logs "初始化错误:" once
  // and every later send fails.
  PhoneEventScript();
  ~PhoneEventScript();
  PhoneEventScript(const PhoneEventScript&) = delete;
  PhoneEventScript& operator=(const PhoneEventScript&) = delete;

  static PhoneEventScript* inst;

  // The web site the download page lives on (a deployment setting).
  static std::string siteAddress;

  void Init(EventCallback action);            // 100: the channel
  void LocalVideoList(EventCallback action);  // 101
  void GetScreenSize(EventCallback action);   // 102: the screen facts
  void WxShareImg(bridge::WxShareImg info, EventCallback action);
  void WxShareText(bridge::WxShareText info, EventCallback action);
  void WxShareUrl(bridge::WxShareUrl info, EventCallback action);
  // Shares the download page to a chat; the host's answer is logged.
  void ShareUrl();
  void OpenFolder(const std::string& fild);  // 104
  void OpenSetting();                        // 105
  void OpenApp(const std::string& appName);  // 106
  void Copy(const std::string& str);         // 108

  // Hands `param` to the host's ExecuteEvent; false when there is no host activity.
  bool Call(const std::string& param);

  // The "channel" of the host's answer to 100, or none after an error line naming the answer.
  static std::optional<std::int32_t> ReadChannel(const nlohmann::ordered_json& answer);

  // The share content of ShareUrl.
  static bridge::WxShareUrl FixedShare();

 private:
  std::shared_ptr<engine::HostActivity> androidInstance;
};

}  // namespace bridge
