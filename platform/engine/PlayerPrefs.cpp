/*
 * Keeps the process's current preference store in a function-local static that a host can replace;
 * passing null to Use installs an empty in-memory store, so Current has a store to return.
 */
#include "PlayerPrefs.h"

namespace engine {
namespace {
std::shared_ptr<PlayerPrefs>& CurrentStore() {
  static std::shared_ptr<PlayerPrefs> store = std::make_shared<MemoryPlayerPrefs>();
  return store;
}
}  // namespace

PlayerPrefs& PlayerPrefs::Current() {
  return *CurrentStore();
}

// The old store may be freed here, so a reference taken from Current() must not be kept across
// this call.
void PlayerPrefs::Use(std::shared_ptr<PlayerPrefs> store) {
  CurrentStore() = store ? std::move(store) : std::make_shared<MemoryPlayerPrefs>();
}

}  // namespace engine
