/*
 * Posts masked bytes and lets a task await the reply, unmasking it on resumption. Start creates
 * the request, the awaiter waits until it is done, and await_resume sorts the outcome.
 */
#include "account/HttpTools.h"

#include <map>

#include "account/AccountSettings.h"
#include "engine/Log.h"

namespace Http2 {

wire::Bytes HttpTools::Encode(std::span<const std::uint8_t> bytes) {
  wire::Bytes out(bytes.begin(), bytes.end());
  wire::Mask(out, AccountSettings::Current().wireMask);
  return out;
}

void HttpTools::NetworkDisabled() {
  engine::Log::Warning("### Network is disable");
}

HttpTools::SendPostAwaiter HttpTools::Start(const std::string& url, const wire::Bytes& body) {
  if (url.empty()) {
    NetworkDisabled();
    // A null request makes await_ready true, so the task goes on at once and gets nothing.
    return SendPostAwaiter(nullptr);
  }
  auto request = engine::WebRequest::Post(
      url, std::string(body.begin(), body.end()),
      std::map<std::string, std::string>{{"Content-Type", "application/x-msgpack"}});
  // The certificate file has to be set before the request is sent.
  request->SetCaFileForThis(AccountSettings::Current().caFile);
  request->Send();
  return SendPostAwaiter(std::move(request));
}

void HttpTools::SendPostAwaiter::await_suspend(engine::Task::Handle handle) {
  auto request = request_;
  // The condition holds its own shared pointer to the request it polls.
  wait_ = engine::Until([request] { return request->isDone(); });
  wait_.await_suspend(handle);
}

std::optional<wire::Bytes> HttpTools::SendPostAwaiter::await_resume() const {
  if (!request_) return std::nullopt;
  if (request_->result() == engine::WebResult::ConnectionError) {
    NetworkDisabled();
    return std::nullopt;
  }
  const long status = request_->responseCode();
  // Status 204 passes, while 304 or 500 gives nothing.
  if (status < 200 || status > 299) return std::nullopt;
  return Encode(request_->downloadHandler().data());
}

}  // namespace Http2
