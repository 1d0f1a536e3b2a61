// The user agreement and the privacy policy on the web site from the settings, opened in the
// system browser.
#pragma once

#include <string_view>

namespace Http2 {

class WebPages {
 public:
  static constexpr std::string_view kAgreement = "zelk_UserAgreement.html";
  static constexpr std::string_view kPrivacy = "zelk_PrivacyPolicy.html";

  static void OpenAgreement();
  static void OpenPrivacy();

 private:
  static void Open(std::string_view page);
};

}  // namespace Http2
