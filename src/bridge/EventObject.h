// A request to the host activity under construction: {"EventCode": code} plus its keys.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "bridge/EventDelegate.h"

namespace bridge {

class EventObject {
 public:
  explicit EventObject(std::int32_t code);
  // Also registers `action` to wait for the answer to `code`.
  EventObject(std::int32_t code, EventCallback action);

  // Sets a key; an existing key is replaced after an error line naming it.
  void Set(const std::string& key, const std::string& value);
  void Set(const std::string& key, const char* value) { Set(key, std::string(value)); }
  void Set(const std::string& key, std::int32_t value);
  void Set(const std::string& key, float value);
  void Set(const std::string& key, double value);
  void Set(const std::string& key, std::int64_t value);

  bool ContainsKey(const std::string& key) const { return jData.contains(key); }
  std::string ToJson() const { return jData.dump(); }

  // Registers a waiting callback and returns `code`.
  static std::int32_t SetReturnAction(std::int32_t code, EventCallback action) {
    return EventDelegate::SetReturnAction(code, std::move(action));
  }

  nlohmann::ordered_json jData;

 private:
  template <typename T>
  void Put(const std::string& key, T value);
};

}  // namespace bridge
