// Receives the host activity's answers and hands each one to the callbacks waiting for its event
// code; also shows the host's error toasts.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace engine {
class Behaviour;
}

namespace bridge {

// A whole decimal 32-bit integer, surrounding spaces and a sign allowed ("103", " -7 ").
std::optional<std::int32_t> ParseDecimal(std::string text);
// An answer's entry taken as text and read as a decimal integer: "EventCode" and "channel" come
// as numbers or as decimal strings. None when missing, fractional, non-numeric or out of range.
std::optional<std::int32_t> DecimalEntry(const nlohmann::ordered_json& answer, const char* key);

using EventCallback = std::function<void(const nlohmann::ordered_json& answer)>;

// One callback waiting for an answer.
struct EventAction {
  std::int32_t code = 0;
  EventCallback action;
  std::uint64_t serial = 0;  // tells apart two waits of the same code
};

class EventDelegate {
 public:
  // The receiver of the run: becomes `inst` and the current host activity's receiver, and from
  // the next frame on takes the host's queued answers at the start of every frame.
  EventDelegate();
  ~EventDelegate();
  EventDelegate(const EventDelegate&) = delete;
  EventDelegate& operator=(const EventDelegate&) = delete;

  static EventDelegate* inst;
  // The waiting callbacks, in registration order.
  static std::vector<EventAction> EventActionList;

  // Appends a waiting callback and returns `code`.
  static std::int32_t SetReturnAction(std::int32_t code, EventCallback action);

  // One answer from the host. Every callback waiting for its code runs once, in registration
  // order, and is forgotten; callbacks registered while it runs wait for a later answer. An
  // answer that is not JSON or lacks a decimal "EventCode" is logged and calls nothing.
  void onEventDelegate(const std::string& param);

 private:
  engine::Behaviour* pump_ = nullptr;
  std::weak_ptr<const void> pumpAlive_;
};

}  // namespace bridge
