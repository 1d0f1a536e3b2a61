// Whether the privacy-consent panel is still to be shown at login.
#pragma once

#include <string_view>

#include "data/StoreKeys.h"

namespace data {

class PrivateMod {
 public:
  static constexpr std::string_view keyPrivateSwitch = keys::kPrivateSwitch;

  static bool ShowPrivate();
  // False (logged) when the store cannot keep it: read-only or full.
  static bool ShowPrivate(bool value);
};

}  // namespace data
