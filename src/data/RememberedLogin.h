// The login remembered after every successful login or sign-up: the phone number in the preference
// store, the password in the platform's protected credential storage. Without such storage the
// password is not remembered and the form fills the phone number only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "data/StoreKeys.h"

namespace data {

class RememberedLogin {
 public:
  // The preference key of the remembered phone number (`key` of the login screen).
  static constexpr std::string_view key = keys::kRememberedLogin;
  // The credential-store account of the remembered password.
  static constexpr const char* kCredentialAccount = "ovisel.login.password";

  struct Fill {
    std::string Name;
    // Nothing when no password is remembered or the credential storage does not answer.
    std::optional<std::string> Pass;
  };

  // Replaces the remembered login with what was typed.
  static void Save(const std::string& name, const std::string& pass);
  // What the login form is filled with; nothing when no login was remembered.
  static std::optional<Fill> Load();
  // The two halves apart: the phone number from the preference store, and the password from the
  // credential storage (which may take a moment to answer).
  static std::optional<std::string> LoadName();
  static std::optional<std::string> LoadPassword();
};

}  // namespace data
