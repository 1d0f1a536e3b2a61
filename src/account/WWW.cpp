#include "account/WWW.h"

#include <openssl/evp.h>

#include <map>

#include "data/Base64.h"
#include "engine/Runtime.h"
#include "ui/ToastSink.h"

namespace Http2 {

WWW* WWW::www = nullptr;

WWW::WWW() : settings_(AccountSettings::Current()) {
  AK = settings_.storageAccessKey;
  SK = settings_.storageSecretKey;
  www = this;
}

WWW::~WWW() {
  if (www == this) www = nullptr;
}

wire::Bytes WWW::BodyFromSerialized(const wire::Bytes& serialized) const {
  if (serialized.empty()) return {};
  wire::Bytes body(serialized.begin() + 1, serialized.end());
  wire::Mask(body, settings_.wireMask);
  return body;
}

engine::Task WWW::CoroutinePost(std::string url, wire::Bytes body, Completion completion) {
  if (url.empty()) {
    // No server configured: there is nobody to answer, as with a refused connection.
    // The answer still comes on a later frame, as every answer does.
    engine::Log::Error("WWW: the account server is not configured");
    co_await engine::NextFrame();
    completion(nullptr);
    co_return;
  }
  auto request = engine::WebRequest::Post(
      std::move(url), std::string(body.begin(), body.end()),
      std::map<std::string, std::string>{{"Content-Type", "application/x-msgpack"}});
  request->SetCaFileForThis(settings_.caFile);
  request->Send();
  co_await request;
  if (request->result() == engine::WebResult::ConnectionError)
    completion(nullptr);
  else
    completion(request.get());
}

void WWW::DecodeReply(const engine::WebRequest* request, const Request& callback) const {
  if (request && request->responseCode() == 200) {
    const auto& data = request->downloadHandler().data();
    if (data.empty()) {
      engine::Log::Error("downloadHandler或者data为null");
      if (callback) callback(nullptr);
      return;
    }
    auto reply = wire::DecodeReply(data, settings_.wireMask);
    if (!reply) {
      // A server's broken reply must not take the program down: it is a failed request.
      engine::Log::Error("WWW: the reply is not a valid MessagePack value (" +
                         std::to_string(data.size()) + " bytes)");
      ui::ToastSink::Toast(std::string(kFailedToast), ui::ToastEnum::LENGTH_LONG);
      if (callback) callback(nullptr);
      return;
    }
    if (callback) callback(*reply);
    return;
  }
  ui::ToastSink::Toast(std::string(kFailedToast), ui::ToastEnum::LENGTH_LONG);
  if (request) engine::Log::Error("致命错误 Code:" + std::to_string(request->responseCode()));
  if (callback) callback(nullptr);
}

void WWW::GetUrl(std::string url, Completion completion) {
  StartTask("_GetUrl", _GetUrl(std::move(url), std::move(completion)));
}

engine::Task WWW::_GetUrl(std::string url, Completion completion) {
  auto request = engine::WebRequest::Get(std::move(url));
  request->SetCaFileForThis(settings_.caFile);
  request->Send();
  co_await request;
  if (request->result() == engine::WebResult::ConnectionError)
    completion(nullptr);
  else
    completion(request.get());
}

std::string WWW::Get7NiuUrl(const std::string& address) const {
  // The gateway compares Unix time: the application's own timestamps count from 08:00 local time
  // and equal Unix time only at UTC+8, so a link signed with them would be born expired west of
  // UTC+7:30.
  const std::int64_t e = engine::Runtime::Get().clock().Now().UnixSeconds() + 1800;
  std::string u = address + "?e=" + std::to_string(e);
  return u + "&token=" + AK + ":" + ToBase64hmac(u, SK);
}

std::string WWW::ToBase64hmac(std::string_view text, std::string_view key) {
  unsigned char mac[EVP_MAX_MD_SIZE];
  std::size_t length = 0;
  if (!EVP_Q_mac(nullptr, "HMAC", nullptr, "SHA1", nullptr, key.data(), key.size(),
                 reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, sizeof mac,
                 &length)) {
    throw std::runtime_error("HMAC-SHA1 failed");
  }
  return data::Base64::Encode(std::string_view(reinterpret_cast<const char*>(mac), length));
}

}  // namespace Http2
