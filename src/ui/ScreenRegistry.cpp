/*
 * Collects the screens that register during static construction and later creates their
 * controllers from a sorted copy of that list.
 */
#include "ui/ScreenRegistry.h"

#include <algorithm>

#include "engine/Log.h"

namespace ui {
namespace {

// Filled while the program's statics are made, before main: constructed on first use.
std::vector<ScreenEntry>& Registered() {
  static std::vector<ScreenEntry> entries;
  return entries;
}

}  // namespace

void ScreenRegistry::Add(ScreenEntry entry) {
  Registered().push_back(std::move(entry));
}

std::vector<ScreenEntry> ScreenRegistry::Entries() {
  std::vector<ScreenEntry> entries = Registered();
  // Stability matters: two registrations of one name share an order and stay in registration
  // order, so AddAll meets the earlier one first and skips the later.
  std::stable_sort(entries.begin(), entries.end(),
                   [](const ScreenEntry& a, const ScreenEntry& b) { return a.order < b.order; });
  return entries;
}

void ScreenRegistry::AddAll() {
  const std::vector<ScreenEntry> entries = Entries();
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (i > 0 && entries[i].name == entries[i - 1].name) {
      engine::Log::Error("the screen " + entries[i].name +
                         " is registered twice; the first registration stays");
      continue;
    }
    entries[i].add(entries[i].name);
  }
}

}  // namespace ui
