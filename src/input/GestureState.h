// The directions a swipe can answer, and the multicast event that hands them to a screen.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace input {

enum class GestureState : std::int32_t {
  Null = 0,
  Up = 1,
  Down = 2,
  Right = 3,
  Left = 4,
  UpRight = 5,
  UpLeft = 6,
  DownRight = 7,
  DownLeft = 8,
};

// "Up", "DownLeft", ... as the log shows them.
const char* GestureStateName(GestureState state);

using GestureHandler = std::function<void(GestureState)>;

// Handlers added one at a time, run in the order added.
class GestureEvent {
 public:
  using HandlerId = std::int32_t;
  HandlerId Add(GestureHandler handler);
  void Remove(HandlerId id);
  void Clear() { handlers.clear(); }
  bool Empty() const { return handlers.empty(); }
  // Calls the handlers present when the call starts.
  void Invoke(GestureState state) const;

 private:
  struct Entry {
    HandlerId id;
    GestureHandler handler;
  };
  std::vector<Entry> handlers;
  HandlerId nextId = 0;
};

}  // namespace input
