/*
 * Builds addresses from a single process-wide settings record, which Use overwrites in place and
 * Current exposes by reference.
 */
#include "account/AccountSettings.h"

#include <utility>

namespace Http2 {
namespace {

AccountSettings& Slot() {
  static AccountSettings settings;
  return settings;
}

}  // namespace

std::string AccountSettings::ServerUrl(std::string_view path) const {
  if (serverHost.empty() || serverPort <= 0 || serverPort > 65535) return {};
  std::string url = "https://";
  // A literal IPv6 address needs brackets in a URL.
  const bool v6 = serverHost.find(':') != std::string::npos && serverHost.front() != '[';
  url += v6 ? "[" + serverHost + "]" : serverHost;
  url += ':' + std::to_string(serverPort);
  url += path;
  return url;
}

std::string AccountSettings::PageUrl(std::string_view page) const {
  if (webSite.empty()) return {};
  std::string url = webSite;
  if (url.back() != '/') url += '/';
  while (!page.empty() && page.front() == '/') page.remove_prefix(1);
  url += page;
  return url;
}

const AccountSettings& AccountSettings::Current() {
  return Slot();
}

void AccountSettings::Use(AccountSettings settings) {
  Slot() = std::move(settings);
}

}  // namespace Http2
