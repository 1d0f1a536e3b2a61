#include "data/PrivateMod.h"

#include "data/SaveData.h"

namespace data {

bool PrivateMod::ShowPrivate() {
  return SaveData::GetVal<bool>(keyPrivateSwitch);
}
void PrivateMod::ShowPrivate(bool value) {
  SaveData::SetVal(keyPrivateSwitch, value);
}

}  // namespace data
