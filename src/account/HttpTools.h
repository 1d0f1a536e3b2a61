// An awaitable post with the account wire mask: the whole serialization is masked (array header
// included) and the reply is returned unmasked as bytes. No account request uses it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "account/MessagePack.h"
#include "account/wire/Wire.h"
#include "engine/Task.h"
#include "engine/WebRequest.h"

namespace Http2 {

class HttpTools {
 public:
  // Every byte masked with the configured wire mask; serves both directions.
  static wire::Bytes Encode(std::span<const std::uint8_t> bytes);

  // `co_await HttpTools::SendPost(url, record)` in a task: the unmasked reply body on a 2xx
  // status, nothing on any other status or failure.
  class SendPostAwaiter {
   public:
    explicit SendPostAwaiter(std::shared_ptr<engine::WebRequest> request)
        : request_(std::move(request)) {}
    bool await_ready() const noexcept { return !request_ || request_->isDone(); }
    void await_suspend(engine::Task::Handle handle);
    std::optional<wire::Bytes> await_resume() const;

   private:
    std::shared_ptr<engine::WebRequest> request_;
    engine::WaitAwaiter wait_{};
  };

  template <typename Record>
  static SendPostAwaiter SendPost(const std::string& url, const Record& record) {
    try {
      return Start(url, Encode(MessagePackSerializer::Serialize(record)));
    } catch (const std::exception&) {
      NetworkDisabled();
      return SendPostAwaiter(nullptr);
    }
  }

 private:
  static SendPostAwaiter Start(const std::string& url, const wire::Bytes& body);
  static void NetworkDisabled();
};

}  // namespace Http2
