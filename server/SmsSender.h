// Where SMS verification codes go. The outbox writes them to a file in the data folder (a local
// run reads its codes there); the webhook posts them to an SMS gateway.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

namespace server {

class SmsSender {
 public:
  virtual ~SmsSender() = default;
  // Throws std::runtime_error when the code could not be handed on.
  virtual void Send(std::int64_t now, const std::string& phone, int purpose,
                    const std::string& code) = 0;
};

// Appends "<time> <phone> <purpose> <code>" lines to a file.
class OutboxSender : public SmsSender {
 public:
  explicit OutboxSender(std::string path) : path_(std::move(path)) {}
  void Send(std::int64_t now, const std::string& phone, int purpose,
            const std::string& code) override;

 private:
  std::string path_;
  std::mutex mutex_;
};

// Posts {"phone", "purpose", "code", "time"} as JSON to `url` (http or https) with
// "Authorization: Bearer <token>"; any status but 2xx is a failure.
std::unique_ptr<SmsSender> MakeWebhookSender(const std::string& url, const std::string& token,
                                             const std::string& caFile);

}  // namespace server
