// The credential store of the desktop: secrets in the user's keyring through the Secret Service
// (libsecret). Where no Secret Service answers (no session bus, no keyring daemon) it reports
// itself unavailable and keeps nothing.
#pragma once

#include <optional>
#include <string>

#include "engine/CredentialStore.h"

namespace desktop {

class SecretServiceCredentialStore : public engine::CredentialStore {
 public:
  // Items are filed under the schema `schemaName` with the account as their one attribute.
  explicit SecretServiceCredentialStore(std::string schemaName = "org.ovisel.Credential");

  // Asks the service once, on first use, and remembers the answer.
  bool Available() override;
  bool Save(const std::string& account, const std::string& secret) override;
  std::optional<std::string> Load(const std::string& account) override;
  bool Remove(const std::string& account) override;

 private:
  std::string schemaName_;
  std::optional<bool> available_;
};

}  // namespace desktop
