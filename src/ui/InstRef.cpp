#include "ui/InstRef.h"

#include <algorithm>
#include <vector>

namespace ui {
namespace {

// Never freed: class-wide references of other files may end after this file's statics.
std::vector<InstRefBase*>& All() {
  static auto* all = new std::vector<InstRefBase*>();
  return *all;
}

}  // namespace

InstRefBase::InstRefBase() {
  All().push_back(this);
}

InstRefBase::~InstRefBase() {
  auto& all = All();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

void InstRefBase::ResetAll() {
  for (InstRefBase* ref : All()) ref->Reset();
}

}  // namespace ui
