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
  if (!SaveData::HasKey(key)) return std::nullopt;
  Fill fill;
  fill.Name = SaveData::GetVal<userLoginSend>(key).Name;
  fill.Pass = engine::CredentialStore::Current().Load(kCredentialAccount);
  return fill;
}

}  // namespace data
