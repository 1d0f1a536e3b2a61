/*
 * Keeps one boolean in SaveData under keyPrivateSwitch; a failed write is logged and answered with
 * false, while the read catches no exceptions.
 */
#include "data/PrivateMod.h"

#include <exception>
#include <string>

#include "data/SaveData.h"
#include "engine/Log.h"

namespace data {

bool PrivateMod::ShowPrivate() {
  return SaveData::GetVal<bool>(keyPrivateSwitch);
}
bool PrivateMod::ShowPrivate(bool value) {
  try {
    SaveData::SetVal(keyPrivateSwitch, value);
    return true;
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("the consent could not be saved: ") + e.what());
    return false;
  }
}

}  // namespace data
