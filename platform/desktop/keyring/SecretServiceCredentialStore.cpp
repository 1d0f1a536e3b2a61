#include "desktop/keyring/SecretServiceCredentialStore.h"

#include <libsecret/secret.h>

#include "engine/Log.h"

namespace desktop {
namespace {

constexpr const char* kAccountAttribute = "account";

SecretSchema MakeSchema(const std::string& name) {
  SecretSchema schema{};
  schema.name = name.c_str();
  schema.flags = SECRET_SCHEMA_NONE;
  schema.attributes[0] = {kAccountAttribute, SECRET_SCHEMA_ATTRIBUTE_STRING};
  schema.attributes[1] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
  return schema;
}

// Logs a failure of the service; its messages never carry the secret.
void Report(const char* what, GError* error) {
  engine::Log::Warning(std::string("Keyring: ") + what + ": " +
                       (error && error->message ? error->message : "no reason given"));
  if (error) g_error_free(error);
}

}  // namespace

SecretServiceCredentialStore::SecretServiceCredentialStore(std::string schemaName)
    : schemaName_(std::move(schemaName)) {}

bool SecretServiceCredentialStore::Available() {
  if (!available_) {
    GError* error = nullptr;
    // Opening a session talks to the service itself, so a bus without a keyring daemon fails here
    // as well as a missing bus.
    SecretService* service = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, &error);
    available_ = service != nullptr && error == nullptr;
    if (service) g_object_unref(service);
    if (!*available_) {
      Report("no Secret Service answers, so the password is not remembered", error);
    } else if (error) {
      g_error_free(error);
    }
  }
  return *available_;
}

bool SecretServiceCredentialStore::Save(const std::string& account, const std::string& secret) {
  if (!Available()) return false;
  const SecretSchema schema = MakeSchema(schemaName_);
  GError* error = nullptr;
  const gboolean stored = secret_password_store_sync(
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
  gchar* secret = secret_password_lookup_sync(&schema, nullptr, &error, kAccountAttribute,
                                              account.c_str(), nullptr);
  if (error) {
    if (secret) secret_password_free(secret);
    Report("the password could not be read", error);
    return std::nullopt;
  }
  if (!secret) return std::nullopt;
  std::string value(secret);
  secret_password_free(secret);
  return value;
}

bool SecretServiceCredentialStore::Remove(const std::string& account) {
  if (!Available()) return false;
  const SecretSchema schema = MakeSchema(schemaName_);
  GError* error = nullptr;
  secret_password_clear_sync(&schema, nullptr, &error, kAccountAttribute, account.c_str(), nullptr);
  if (error) {
    Report("the password could not be removed", error);
    return false;
  }
  return true;
}

}  // namespace desktop
