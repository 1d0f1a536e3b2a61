// Toolkit-internal helpers shared by the .cpp files (not for the application).
#pragma once

#include <cstdint>
#include <vector>

namespace gui {

class GObject;

namespace internal {
// Objects with per-frame work (movie clips, lists), by id.
void RegisterTick(GObject* obj);
void UnregisterTick(GObject* obj);
void TickAll(double dt);
}  // namespace internal

}  // namespace gui
