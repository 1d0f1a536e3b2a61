// One HTTP(S) GET or POST, or a file:// read, run by the frame loop. Make it with Get/Post,
// adjust headers and timeouts, Send(), then poll isDone() or `co_await request` in a task.
// Requests go through a transport: libcurl's multi interface by default (TLS verification is
// always on; an optional CA file), or one that a test installs to play a scripted server.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Task.h"

namespace engine {

class WebRequest;

enum class WebResult {
  InProgress = 0,
  Success = 1,
  ConnectionError = 2,  // no answer: refused, unreachable, TLS failure, timeout, missing file
  ProtocolError = 3,    // an answer with HTTP status >= 400
};

class DownloadHandler {
 public:
  const std::vector<std::uint8_t>& data() const { return data_; }
  std::string text() const { return std::string(data_.begin(), data_.end()); }

 private:
  friend class WebRequest;
  std::vector<std::uint8_t> data_;
};

// What a transport reports when a request ends.
struct WebResponse {
  WebResult result = WebResult::Success;
  long responseCode = 0;
  std::string error;
  std::vector<std::uint8_t> body;
  std::map<std::string, std::string> headers;  // names in lower case
};

// Carries requests to their answers. Start() is called by Send(); Poll() once per frame; a
// transport reports through WebRequest::Progress and WebRequest::Finish from Poll (never from
// Start, so that an answer always arrives on a later frame).
class WebTransport {
 public:
  virtual ~WebTransport() = default;
  virtual void Start(const std::shared_ptr<WebRequest>& request) = 0;
  virtual void Abort(WebRequest& request) = 0;
  virtual void Poll() = 0;
  // Requests started and not yet finished.
  virtual std::size_t InFlight() const = 0;
  // Blocks up to `timeoutMs` until a request in flight may have progressed (hosts running
  // simulated time use it so that real network answers can arrive); false when nothing is in
  // flight.
  virtual bool Wait(int timeoutMs) = 0;
};

class WebRequest : public std::enable_shared_from_this<WebRequest> {
 public:
  static std::shared_ptr<WebRequest> Get(std::string url);
  static std::shared_ptr<WebRequest> Post(std::string url, std::string body,
                                          std::map<std::string, std::string> headers = {});

  // The CA file every new request verifies servers with ("" = the system's store).
  static void SetCaFile(std::string path);
  static const std::string& DefaultCaFile();
  static void SetTransport(std::shared_ptr<WebTransport> transport);  // null = libcurl
  static WebTransport& Transport();
  // Called by the runtime once per frame, before delays and tasks.
  static void PollTransport();
  static std::size_t InFlight();
  static bool WaitForActivity(int timeoutMs);

  void SetRequestHeader(const std::string& name, const std::string& value);
  void SetCaFileForThis(std::string path) { caFile_ = std::move(path); }
  // Writes the body to this file as it arrives, instead of keeping it in memory (the file is
  // created, or emptied, when the request starts; a failed write ends the request as a
  // ConnectionError). downloadHandler() stays empty.
  void SetDownloadFile(std::string path) { downloadFile_ = std::move(path); }
  const std::string& downloadFile() const { return downloadFile_; }
  // Bytes a second the body may arrive at (0 = no limit); new requests take the default.
  static void SetDefaultMaxReceiveSpeed(std::int64_t bytesPerSecond);
  void SetMaxReceiveSpeed(std::int64_t bytesPerSecond) { maxReceiveSpeed_ = bytesPerSecond; }
  std::int64_t maxReceiveSpeed() const { return maxReceiveSpeed_; }
  // Seconds; 0 = none. The whole request / the connection phase.
  void SetTimeout(double seconds) { timeout_ = seconds; }
  void SetConnectTimeout(double seconds) { connectTimeout_ = seconds; }

  // Starts the request; the answer arrives on a later frame. Sending twice is an error.
  void Send();
  // Stops a request in flight; it ends as a ConnectionError "aborted".
  void Abort();

  const std::string& url() const { return url_; }
  const std::string& method() const { return method_; }
  const std::string& body() const { return body_; }
  const std::map<std::string, std::string>& requestHeaders() const { return headers_; }
  const std::string& caFile() const { return caFile_; }
  double timeout() const { return timeout_; }
  double connectTimeout() const { return connectTimeout_; }

  bool isDone() const { return result_ != WebResult::InProgress; }
  WebResult result() const { return result_; }
  long responseCode() const { return responseCode_; }
  const std::string& error() const { return error_; }
  const DownloadHandler& downloadHandler() const { return download_; }
  const std::map<std::string, std::string>& responseHeaders() const { return responseHeaders_; }
  // 0..1; 1 once done (also when the size was never known).
  double downloadProgress() const { return progress_; }
  // Body bytes received so far.
  std::uint64_t downloadedBytes() const { return downloadedBytes_; }
  // The length the server announced for the body (Content-Length), or -1.
  std::int64_t expectedLength() const;
  bool isSent() const { return sent_; }

  // For transports.
  void Progress(double fraction);
  void Received(std::uint64_t bytes) { downloadedBytes_ += bytes; }
  void Finish(WebResponse response);

  // `co_await request` in a task waits until the request is done.
  WaitAwaiter operator co_await() const;

  WebRequest(std::string method, std::string url);

 private:
  std::string method_;
  std::string url_;
  std::string body_;
  std::map<std::string, std::string> headers_;
  std::string caFile_;
  std::string downloadFile_;
  std::int64_t maxReceiveSpeed_ = 0;
  double timeout_ = 0;
  double connectTimeout_ = 30;
  bool sent_ = false;

  WebResult result_ = WebResult::InProgress;
  long responseCode_ = 0;
  std::string error_;
  DownloadHandler download_;
  std::map<std::string, std::string> responseHeaders_;
  double progress_ = 0;
  std::uint64_t downloadedBytes_ = 0;
};

inline WaitAwaiter operator co_await(const std::shared_ptr<WebRequest>& request) {
  return Until([request] { return request->isDone(); });
}

// A transport for tests: a handler answers each request; the answer is delivered on the
// `delayFrames`-th poll after the request was sent (at least the next one). Requests that the
// handler leaves unanswered (std::nullopt-like: `answered = false`) stay in flight until
// answered with Reply().
class ScriptedWebTransport : public WebTransport {
 public:
  struct Sent {
    std::string method;
    std::string url;
    std::string body;
    std::map<std::string, std::string> headers;
  };
  using Handler = std::function<bool(const WebRequest& request, WebResponse& response)>;

  explicit ScriptedWebTransport(Handler handler, int delayFrames = 1);
  void Start(const std::shared_ptr<WebRequest>& request) override;
  void Abort(WebRequest& request) override;
  void Poll() override;

  // Answers the oldest request left unanswered by the handler; false when there is none.
  bool Reply(WebResponse response);
  const std::vector<Sent>& sent() const { return sent_; }
  std::size_t InFlight() const override { return pending_.size() + held_.size(); }
  bool Wait(int) override { return InFlight() != 0; }

 private:
  struct Pending {
    std::shared_ptr<WebRequest> request;
    WebResponse response;
    int framesLeft;
  };
  Handler handler_;
  int delayFrames_;
  std::vector<Sent> sent_;
  std::vector<Pending> pending_;
  std::vector<std::shared_ptr<WebRequest>> held_;
};

}  // namespace engine
