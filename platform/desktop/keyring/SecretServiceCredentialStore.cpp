/*
 * Keeps secrets in the user's keyring through libsecret, which is loaded on first use. Save, Load
 * and Remove each begin with Available, which loads the library, tries a session and keeps the
 * answer; the function table behind S may be used only after it returns true. Each then builds a
 * schema on the stack, makes one blocking call and turns a GError into a log warning plus a false
 * or empty result.
 */
#include "desktop/keyring/SecretServiceCredentialStore.h"

#include <libsecret/secret.h>

#include "engine/LazyLibrary.h"
#include "engine/Log.h"

namespace desktop {
namespace {

// libsecret (and GLib under it) is opened when the keyring is first asked, which the login
// screen does after its first picture: the program's start does not wait for it.
struct SecretApi {
  OVISEL_LAZY_FN(secret_service_get_sync);
  OVISEL_LAZY_FN(secret_password_store_sync);
  OVISEL_LAZY_FN(secret_password_lookup_sync);
  OVISEL_LAZY_FN(secret_password_clear_sync);
  OVISEL_LAZY_FN(secret_password_free);
  OVISEL_LAZY_FN(g_object_unref);
  OVISEL_LAZY_FN(g_error_free);
};

// Null until a load succeeds, then shared by every store in the process and not reset.
const SecretApi* S = nullptr;

const SecretApi* LoadSecret(std::string& error) {
  static engine::LazyLibrary library{"libsecret-1.so.0", "libsecret-1.so"};
  static SecretApi api;
  if (library.Open()) {
    OVISEL_LAZY_BIND(library, api, secret_service_get_sync);
    OVISEL_LAZY_BIND(library, api, secret_password_store_sync);
    OVISEL_LAZY_BIND(library, api, secret_password_lookup_sync);
    OVISEL_LAZY_BIND(library, api, secret_password_clear_sync);
    OVISEL_LAZY_BIND(library, api, secret_password_free);
    OVISEL_LAZY_BIND(library, api, g_object_unref);
    OVISEL_LAZY_BIND(library, api, g_error_free);
  }
  if (!library.IsOpen()) {
    error = library.error();
    return nullptr;
  }
  return &api;
}

constexpr const char* kAccountAttribute = "account";

SecretSchema MakeSchema(const std::string& name) {
  SecretSchema schema{};
  // The schema borrows the name's characters, so the string passed in must outlive it; callers
  // pass the schemaName_ member.
  schema.name = name.c_str();
  schema.flags = SECRET_SCHEMA_NONE;
  schema.attributes[0] = {kAccountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
  // A null name ends the attribute list.
  schema.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
  return schema;
}

// Logs a failure of the service; its messages never carry the secret.
void Report(const char* what, GError* error) {
  engine::Log::Warning(std::string("Keyring: ") + what + ": " +
                       (error && error->message ? error->message : "no reason given"));
  // Takes ownership of the error: a caller must not read or free it afterwards. Null is accepted.
  if (error) S->g_error_free(error);
}

}  // namespace

SecretServiceCredentialStore::SecretServiceCredentialStore(std::string schemaName)
    : schemaName_(std::move(schemaName)) {}

bool SecretServiceCredentialStore::Available() {
  // This tests whether an answer is stored, not what it is: after a failed load available_ holds
  // false, so the session block is skipped too and S is not dereferenced while null.
  if (!available_ && !S) {
    std::string why;
    S = LoadSecret(why);
    if (!S) {
      available_ = false;
      engine::Log::Warning("Keyring: " + why + ", so the password is not remembered");
    }
  }
  if (!available_) {
    GError* error = nullptr;
    // Opening a session talks to the service itself, so a bus without a keyring daemon fails here
    // as well as a missing bus.
    SecretService* service =
        S->secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    available_ = service != nullptr && error == nullptr;
    if (service) S->g_object_unref(service);
    if (!*available_) {
      Report("no Secret Service answers, so the password is not remembered", error);
    } else if (error) {
      S->g_error_free(error);
    }
  }
  return *available_;
}

bool SecretServiceCredentialStore::Save(const std::string& account, const std::string& secret) {
  if (!Available()) return false;
  const SecretSchema schema = MakeSchema(schemaName_);
  GError* error = nullptr;
  // The attribute names and values after the error argument are a variadic list that must end in
  // nullptr. Saving again for the same account replaces the stored secret.
  const gboolean stored = S->secret_password_store_sync(
      &schema, SECRET_COLLECTION_DEFAULT, "Ovisel remembered login", secret.c_str(), nullptr,
      &error, kAccountAttribute, account.c_str(), nullptr);
  if (!stored || error) {
    Report("the password was not saved", error);
    return false;
  }
  return true;
}

std::optional<std::string> SecretServiceCredentialStore::Load(const std::string& account) {
  if (!Available()) return std::nullopt;
  const SecretSchema schema = MakeSchema(schemaName_);
  GError* error = nullptr;
  gchar* secret = S->secret_password_lookup_sync(&schema, nullptr, &error, kAccountAttribute,
                                                 account.c_str(), nullptr);
  if (error) {
    if (secret) S->secret_password_free(secret);
    Report("the password could not be read", error);
    return std::nullopt;
  }
  // No error and no secret means nothing is stored for this account, which is not logged.
  if (!secret) return std::nullopt;
  std::string value(secret);
  S->secret_password_free(secret);
  return value;
}

bool SecretServiceCredentialStore::Remove(const std::string& account) {
  if (!Available()) return false;
  const SecretSchema schema = MakeSchema(schemaName_);
  GError* error = nullptr;
  // The call's own result is ignored: it is false without an error when nothing matched, so
  // removing an account that has no secret still returns true.
  S->secret_password_clear_sync(&schema, nullptr, &error, kAccountAttribute, account.c_str(),
                                nullptr);
  if (error) {
    Report("the password could not be removed", error);
    return false;
  }
  return true;
}

}  // namespace desktop
