// The deployment values the account code needs: where the account server is and what verifies
// it, the wire mask, the cloud-storage keys and the web site of the agreement pages. The host
// program fills them from its settings file before start-up; nothing here is built in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "account/wire/Wire.h"

namespace Http2 {

struct AccountSettings {
  std::string serverHost;  // "" = not configured: account requests fail without being sent
  int serverPort = 0;      // 0 = not configured
  std::string caFile;      // PEM file that verifies the server; "" = the system's store
  std::uint8_t wireMask = wire::kDefaultMask;
  // Secrets: never logged, shown or sent except inside a signed download address.
  std::string storageAccessKey;
  std::string storageSecretKey;
  std::string webSite;  // e.g. "http://127.0.0.1:9480"; "" = not configured
  // The customer-service contacts the service panel shows and copies ("" = not configured).
  std::string wechatId;
  std::string qq;

  // "https://<host>:<port><path>", or "" when the server is not configured.
  std::string ServerUrl(std::string_view path) const;
  // "<site>/<page>" (one slash between them), or "" when no site is configured.
  std::string PageUrl(std::string_view page) const;

  // The values in force; the host installs them once, before the transport is created.
  static const AccountSettings& Current();
  static void Use(AccountSettings settings);
};

}  // namespace Http2
