// The platform's protected credential storage (the desktop keyring): secrets under account
// names, kept out of the preference store. Where no protected storage answers, nothing is saved
// and nothing loads: a secret is never written anywhere less protected.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>

namespace engine {

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;
  // Whether a protected store answers.
  virtual bool Available() = 0;
  // Saves `secret` under `account`, replacing what was there. False when it was not saved.
  virtual bool Save(const std::string& account, const std::string& secret) = 0;
  // The secret under `account`; nothing when absent or when the store does not answer.
  virtual std::optional<std::string> Load(const std::string& account) = 0;
  // Removes the secret under `account`; true when none is left.
  virtual bool Remove(const std::string& account) = 0;

  // The store the application uses: one that is never available until a host installs another.
  static CredentialStore& Current() { return *Slot(); }
  static void Use(std::shared_ptr<CredentialStore> store);

 private:
  static std::shared_ptr<CredentialStore>& Slot();
};

// No protected storage: nothing is saved.
class UnavailableCredentialStore : public CredentialStore {
 public:
  bool Available() override { return false; }
  bool Save(const std::string&, const std::string&) override { return false; }
  std::optional<std::string> Load(const std::string&) override { return std::nullopt; }
  bool Remove(const std::string&) override { return false; }
};

// Secrets in memory for tests and headless runs; SetAvailable(false) plays a machine whose keyring
// does not answer (what was saved stays, out of reach, until it answers again).
class MemoryCredentialStore : public CredentialStore {
 public:
  bool Available() override { return available_; }
  bool Save(const std::string& account, const std::string& secret) override {
    if (!available_) return false;
    secrets_[account] = secret;
    return true;
  }
  std::optional<std::string> Load(const std::string& account) override {
    if (!available_) return std::nullopt;
    auto it = secrets_.find(account);
    if (it == secrets_.end()) return std::nullopt;
    return it->second;
  }
  bool Remove(const std::string& account) override {
    if (!available_) return false;
    secrets_.erase(account);
    return true;
  }
  void SetAvailable(bool available) { available_ = available; }
  const std::map<std::string, std::string>& Secrets() const { return secrets_; }

 private:
  bool available_ = true;
  std::map<std::string, std::string> secrets_;
};

inline std::shared_ptr<CredentialStore>& CredentialStore::Slot() {
  static std::shared_ptr<CredentialStore> store = std::make_shared<UnavailableCredentialStore>();
  return store;
}

inline void CredentialStore::Use(std::shared_ptr<CredentialStore> store) {
  Slot() = store ? std::move(store) : std::make_shared<UnavailableCredentialStore>();
}

}  // namespace engine
