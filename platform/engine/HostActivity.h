// The host activity: the native program around the application that answers what only the device
// knows (channel, screen facts, sharing, clipboard). Requests go out as JSON text through
// ExecuteEvent; answers come back as JSON text and reach the application's receiver on a later
// frame, never inside ExecuteEvent.
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace engine {

class HostActivity {
 public:
  // The application's entry point for answers (onEventDelegate of the event receiver).
  using Receiver = std::function<void(const std::string& json)>;

  virtual ~HostActivity() = default;

  // Hands one request to the host; returns at once.
  virtual void ExecuteEvent(const std::string& json) = 0;

  // Host side: queue an answer. It is delivered by the next DeliverAnswers, so an answer posted
  // while a request is being sent arrives on a later frame.
  void PostAnswer(std::string json) { pending_.push_back(std::move(json)); }

  // Frame loop: gives every answer queued before this call to the receiver, in order, and returns
  // how many it delivered. Answers posted during the delivery wait for the next call. Without a
  // receiver the answers stay queued.
  std::size_t DeliverAnswers() {
    if (!receiver_ || pending_.empty()) return 0;
    std::deque<std::string> batch;
    batch.swap(pending_);
    std::size_t delivered = 0;
    while (!batch.empty()) {
      if (!receiver_) {
        // The receiver went away mid-batch: the rest waits, ahead of anything posted since.
        pending_.insert(pending_.begin(), batch.begin(), batch.end());
        break;
      }
      std::string json = std::move(batch.front());
      batch.pop_front();
      Receiver receiver = receiver_;  // a receiver may replace itself while it runs
      receiver(json);
      ++delivered;
    }
    return delivered;
  }

  std::size_t PendingAnswers() const { return pending_.size(); }

  void SetReceiver(Receiver receiver) { receiver_ = std::move(receiver); }
  bool HasReceiver() const { return static_cast<bool>(receiver_); }

  // The host the application talks to; none until the platform installs one (then every send
  // fails, as on a desktop without a stand-in).
  static std::shared_ptr<HostActivity> Current() { return Slot(); }
  static void Use(std::shared_ptr<HostActivity> host) { Slot() = std::move(host); }

 private:
  static std::shared_ptr<HostActivity>& Slot() {
    static std::shared_ptr<HostActivity> current;
    return current;
  }

  std::deque<std::string> pending_;
  Receiver receiver_;
};

}  // namespace engine
