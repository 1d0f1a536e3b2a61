/*
 * Opens the library at the first call that needs it and keeps the outcome, success or failure, for
 * later calls.
 */
#include "engine/LazyLibrary.h"

#include <dlfcn.h>

namespace engine {

LazyLibrary::LazyLibrary(std::initializer_list<const char*> sonames)
    : sonames_(sonames.begin(), sonames.end()) {}

bool LazyLibrary::Open() {
  if (!tried_) {
    tried_ = true;
    std::string why;
    for (const std::string& name : sonames_) {
      handle_ = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (handle_) break;
      const char* e = dlerror();
      why = e ? e : name + " not found";
    }
    if (!handle_) error_ = "cannot load " + sonames_.front() + ": " + why;
  }
  return IsOpen();
}

void* LazyLibrary::Symbol(const char* name) {
  if (!Open()) return nullptr;
  void* p = dlsym(handle_, name);
  // A non-empty error_ makes IsOpen false, so later lookups return null although the handle stays
  // loaded.
  if (!p) error_ = sonames_.front() + " has no function " + name;
  return p;
}

}  // namespace engine
