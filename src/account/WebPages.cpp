/*
 * Resolves a page name to an address through the settings current at each call, then opens it.
 */
#include "account/WebPages.h"

#include <string>

#include "account/AccountSettings.h"
#include "engine/Application.h"
#include "engine/Log.h"

namespace Http2 {

void WebPages::OpenAgreement() {
  Open(kAgreement);
}

void WebPages::OpenPrivacy() {
  Open(kPrivacy);
}

void WebPages::Open(std::string_view page) {
  const std::string url = AccountSettings::Current().PageUrl(page);
  // An unconfigured page does nothing visible to the user; only the log records it.
  if (url.empty()) {
    engine::Log::Warning("WebPages: no web site configured for " + std::string(page));
    return;
  }
  engine::Application::OpenURL(url);
}

}  // namespace Http2
