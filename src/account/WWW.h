// The application's one network transport: posts request records to the account server in the
// wire encoding and decodes the replies, fetches URLs with GET, and signs cloud-storage download
// addresses. Created once at start-up; callers reach it through `WWW::www`.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

#include "account/AccountSettings.h"
#include "account/MessagePack.h"
#include "account/wire/Wire.h"
#include "engine/Behaviour.h"
#include "engine/Log.h"
#include "engine/Task.h"
#include "engine/WebRequest.h"

namespace Http2 {

class WWW : public engine::Behaviour {
 public:
  // The decoded reply, or null when there is no usable reply.
  using Request = std::function<void(const nlohmann::json& reply)>;
  // A result code (200 success, -1 no reply) and the decoded reply (or null).
  using Request2 = std::function<void(int code, const nlohmann::json& reply)>;
  using Request3 = std::function<void(int code)>;
  // The finished request, or null when there was no response at all.
  using Completion = std::function<void(const engine::WebRequest* request)>;

  static WWW* www;

  // Cloud-storage keys (secrets: only ever sent inside a signed address).
  std::string AK;
  std::string SK;

  // Takes the settings in force (AccountSettings::Current()) and becomes `www`.
  WWW();
  ~WWW() override;

  // Posts `record` to `url`: its serialization without the array header byte, masked. The
  // callback gets the decoded reply, or null after a failure (already shown and logged).
  template <typename Record>
  void Post(const std::string& url, const Record& record, Request callback) {
    wire::Bytes body;
    try {
      body = MessagePackSerializer::Serialize(record);
    } catch (const std::exception& e) {
      engine::Log::Error(std::string("WWW.Post: ") + e.what());
      if (callback) callback(nullptr);
      return;
    }
    body = BodyFromSerialized(body);
    StartTask("CoroutinePost",
              CoroutinePost(url, std::move(body),
                            [this, callback = std::move(callback)](const engine::WebRequest* r) {
                              DecodeReply(r, callback);
                            }));
  }

  // Sends `body` as a POST and waits; the completion gets the finished request, or null on a
  // connection error. The request is freed after the completion returns.
  engine::Task CoroutinePost(std::string url, wire::Bytes body, Completion completion);
  // The reply decoder bound by Post.
  void DecodeReply(const engine::WebRequest* request, const Request& callback) const;
  // A GET of `url`; the completion gets null on a network-level failure, else the finished
  // request (HTTP errors included).
  void GetUrl(std::string url, Completion completion);
  // A signed download address valid for 30 minutes.
  std::string Get7NiuUrl(const std::string& address) const;
  // HMAC-SHA1 of `text` keyed with `key`, in standard Base64.
  static std::string ToBase64hmac(std::string_view text, std::string_view key);

  // The body Post sends for a full serialization: header byte dropped, the rest masked.
  wire::Bytes BodyFromSerialized(const wire::Bytes& serialized) const;
  const AccountSettings& settings() const { return settings_; }

  static constexpr std::string_view kFailedToast = "请求失败";

 private:
  engine::Task _GetUrl(std::string url, Completion completion);
  AccountSettings settings_;
};

}  // namespace Http2
