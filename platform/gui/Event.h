// Callback lists with removable handles, the second tier of the toolkit's events (the first tier
// is each class's virtual handlers).
#pragma once

#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "gui/Types.h"

namespace gui {

class GObject;

// What a callback learns about the event. Click events bubble from the object that was hit up to
// the root; StopPropagation ends that walk after the current object.
class EventContext {
 public:
  GObject* sender = nullptr;     // the object whose list is being called
  GObject* initiator = nullptr;  // the object the pointer hit
  GObject* data = nullptr;       // click-item: the item that was clicked
  Vec2 position;                 // pointer position in root units
  void StopPropagation() { stopped_ = true; }
  bool IsPropagationStopped() const { return stopped_; }

 private:
  bool stopped_ = false;
};

class EventListener {
 public:
  using Handler = std::function<void(EventContext&)>;

  // Accepts a callable taking EventContext& or nothing; returns a handle for Remove.
  template <class F>
  int Add(F fn) {
    int handle = next_++;
    if constexpr (std::is_invocable_v<F, EventContext&>) {
      entries_.push_back({handle, Handler(std::move(fn))});
    } else {
      entries_.push_back({handle, [f = std::move(fn)](EventContext&) mutable { f(); }});
    }
    return handle;
  }
  bool Remove(int handle);
  void Clear() { entries_.clear(); }
  bool IsEmpty() const { return entries_.empty(); }
  int Count() const { return static_cast<int>(entries_.size()); }
  // Calls every handler registered at the start of the call that is still registered when its
  // turn comes (a handler may remove others, or itself).
  void Call(EventContext& context);

 private:
  struct Entry {
    int handle;
    Handler fn;
  };
  std::vector<Entry> entries_;
  int next_ = 1;
};

}  // namespace gui
