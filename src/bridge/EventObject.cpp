/*
 * Builds a request as an ordered JSON object: the constructor writes "EventCode" first, and each
 * Set overload goes through Put to add one key.
 */
#include "bridge/EventObject.h"

#include <utility>

#include "engine/Log.h"

namespace bridge {

EventObject::EventObject(std::int32_t code) {
  jData["EventCode"] = code;
}

// The callback waits from here on, even if the request is never sent.
EventObject::EventObject(std::int32_t code, EventCallback action) : EventObject(code) {
  SetReturnAction(code, std::move(action));
}

// An existing key is overwritten where it stands, so it keeps its place in the text.
template <typename T>
void EventObject::Put(const std::string& key, T value) {
  if (ContainsKey(key)) engine::Log::Error("key" + key + "已存在,执行替换");
  jData[key] = std::move(value);
}

void EventObject::Set(const std::string& key, const std::string& value) {
  Put(key, value);
}
void EventObject::Set(const std::string& key, std::int32_t value) {
  Put(key, value);
}
void EventObject::Set(const std::string& key, float value) {
  Put(key, value);
}
void EventObject::Set(const std::string& key, double value) {
  Put(key, value);
}
void EventObject::Set(const std::string& key, std::int64_t value) {
  Put(key, value);
}

}  // namespace bridge
