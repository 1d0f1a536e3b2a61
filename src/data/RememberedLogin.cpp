/*
 * Splits a login between two stores: the phone number goes through SaveData, the password to the
 * credential store. Load joins them again, and the number decides whether there is a login at all.
 */
#include "data/RememberedLogin.h"

#include "data/Records.h"
#include "data/SaveData.h"
#include "engine/CredentialStore.h"
#include "engine/Log.h"

namespace data {

void RememberedLogin::Save(const std::string& name, const std::string& pass) {
  SaveData::SetVal(key, userLoginSend{name});
  auto& credentials = engine::CredentialStore::Current();
  if (!credentials.Available()) return;
  if (!credentials.Save(kCredentialAccount, pass)) {
    // A stale password must not be offered with the new phone number.
    credentials.Remove(kCredentialAccount);
    engine::Log::Warning("RememberedLogin: the password could not be kept in the keyring");
  }
}

std::optional<RememberedLogin::Fill> RememberedLogin::Load() {
  auto name = LoadName();
  // Without a number the credential storage is not asked.
  if (!name) return std::nullopt;
  return Fill{*name, LoadPassword()};
}

std::optional<std::string> RememberedLogin::LoadName() {
  // GetVal alone would turn an absent key into an empty number. A record that is present but
  // unreadable still gives an empty string.
  if (!SaveData::HasKey(key)) return std::nullopt;
  return SaveData::GetVal<userLoginSend>(key).Name;
}

std::optional<std::string> RememberedLogin::LoadPassword() {
  return engine::CredentialStore::Current().Load(kCredentialAccount);
}

}  // namespace data
