#include "server/HttpServer.h"

#include <openssl/ssl.h>

#include <algorithm>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/signal_set.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <functional>
#include <list>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include <poll.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "engine/Log.h"
#include "server/SmsSender.h"

namespace server {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

namespace {

// Each network thread runs an I/O context of its own and owns the connections it accepted, so a
// connection's handlers never need a strand and its executor is the context's own, not a
// type-erased one.
using Executor = net::io_context::executor_type;
using Socket = tcp::socket::rebind_executor<Executor>::other;
using Timer = net::steady_timer::rebind_executor<Executor>::other;
using SteadyClock = std::chrono::steady_clock;

// A fixed set of threads for slow work (password hashing); jobs wait in a queue so at most
// `threads` hashes, and their memory, are in use at once.
class WorkPool {
 public:
  explicit WorkPool(int threads) {
    for (int i = 0; i < std::max(1, threads); ++i) {
      threads_.emplace_back([this] {
        // When hashing runs in this process it yields the processor to the network threads.
        setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), 10);
        Loop();
      });
    }
  }
  ~WorkPool() { Stop(); }

  // False when `limit` jobs wait already (the job is not queued).
  bool Post(std::function<void()> job, std::size_t limit) {
    {
      std::lock_guard lock(mutex_);
      if (jobs_.size() >= limit) return false;
      jobs_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
  }

  // Jobs waiting for a thread.
  std::size_t Waiting() {
    std::lock_guard lock(mutex_);
    return jobs_.size();
  }

  // Finishes the queued jobs, then joins.
  void Stop() {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& t : threads_) {
      if (t.joinable()) t.join();
    }
  }

 private:
  void Loop() {
    for (;;) {
      std::function<void()> job;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stopping_ || !jobs_.empty(); });
        if (jobs_.empty()) return;
        job = std::move(jobs_.front());
        jobs_.pop_front();
      }
      job();
    }
  }

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<std::function<void()>> jobs_;
  std::vector<std::thread> threads_;
  bool stopping_ = false;
};

enum class Site { Account, Storage, Web };

// Paths are the only part of a request that reaches the log: cut to length, controls replaced.
std::string LoggablePath(std::string_view target) {
  std::string_view path = target.substr(0, target.find('?'));
  std::string out;
  for (char c : path.substr(0, 200)) {
    out.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c);
  }
  return out;
}

std::string MimeType(const std::filesystem::path& file) {
  std::string ext = file.extension().string();
  for (auto& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (ext == ".html" || ext == ".htm") return "text/html; charset=utf-8";
  if (ext == ".css") return "text/css; charset=utf-8";
  if (ext == ".txt") return "text/plain; charset=utf-8";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".mp4") return "video/mp4";
  if (ext == ".webm") return "video/webm";
  return "application/octet-stream";
}

bool IsMsgpack(std::string_view contentType) {
  std::string_view type = contentType.substr(0, contentType.find(';'));
  while (!type.empty() && type.back() == ' ') type.remove_suffix(1);
  return beast::iequals(type, "application/x-msgpack");
}

// The largest slice of a file one range reply carries; players ask again for the rest.
constexpr std::uint64_t kMaxRangeSlice = 8u << 20;

}  // namespace

class HttpServer::Impl {
 public:
  Impl(NetConfig config, AccountService& accounts, const Clock& clock)
      : config_(std::move(config)),
        accounts_(accounts),
        clock_(clock),
        contexts_(MakeContexts(config_.ioThreads)),
        tls_(ssl::context::tls_server),
        pool_(config_.workThreads),
        purgeTimer_(*contexts_.front()) {
    for (auto& context : contexts_) {
      beats_.emplace(context.get(),
                     std::make_unique<HeartBeatBatch>(accounts_, [io = context.get()](auto check) {
                       net::post(*io, std::move(check));
                     }));
    }
  }

  // The heartbeat batch of the network thread that runs `context`.
  HeartBeatBatch& BeatsOf(net::io_context& context) { return *beats_.at(&context); }

  static std::vector<std::unique_ptr<net::io_context>> MakeContexts(int threads) {
    std::vector<std::unique_ptr<net::io_context>> out;
    for (int i = 0; i < std::max(1, threads); ++i)
      out.push_back(std::make_unique<net::io_context>(1));
    return out;
  }
  // The context that takes the next accepted connection (used by the accepting thread only).
  net::io_context& NextContext() { return *contexts_[nextContext_++ % contexts_.size()]; }

  void Start();
  void RunUntilSignal();
  void Shutdown();

  NetConfig config_;
  AccountService& accounts_;
  const Clock& clock_;

  // Live connections, so a shutdown can close them. Declared before the I/O contexts: a
  // connection still waiting when its context is destroyed untracks itself from this list.
  std::mutex sessionsMutex_;
  std::list<std::weak_ptr<class SessionControl>> sessions_;
  std::unordered_map<std::string, int> perAddress_;  // connections by peer address
  std::size_t connections_ = 0;
  std::list<std::weak_ptr<SessionControl>>::iterator Track(std::weak_ptr<SessionControl> s) {
    std::lock_guard lock(sessionsMutex_);
    return sessions_.insert(sessions_.end(), std::move(s));
  }
  void Untrack(std::list<std::weak_ptr<SessionControl>>::iterator it) {
    std::lock_guard lock(sessionsMutex_);
    sessions_.erase(it);
  }
  // Counts a new connection from `address`; false when it is over a cap (it is then not
  // counted). Trusted proxies carry many clients and are held only to the total.
  bool Admit(const std::string& address);
  void Release(const std::string& address);

  std::vector<std::unique_ptr<net::io_context>> contexts_;
  std::unordered_map<net::io_context*, std::unique_ptr<HeartBeatBatch>> beats_;
  std::size_t nextContext_ = 0;
  ssl::context tls_;
  WorkPool pool_;
  net::steady_timer purgeTimer_;
  std::vector<std::shared_ptr<class Listener>> listeners_;
  std::vector<std::thread> threads_;
  std::vector<net::executor_work_guard<Executor>> keepAlive_;
  std::atomic<bool> stopping_{false};
  bool started_ = false;
  bool shutDown_ = false;
  int ports_[3] = {-1, -1, -1};

  void SchedulePurge();
  std::size_t maxConnections_ = 0;  // resolved at start from the setting and descriptor limit
  SteadyClock::time_point lastCapLog_{};
};

// What a shutdown may ask of a connection.
class SessionControl {
 public:
  virtual ~SessionControl() = default;
  virtual void Stop() = 0;
  // Closes the connection at once, whatever it is doing (the grace time is over).
  virtual void Kill() = 0;
};

// One connection: reads a request, answers it, and keeps the connection for the next one.
// Derived is the plain or the TLS flavour and supplies Stream() and the way it closes.
template <typename Derived>
class Session : public SessionControl, public HeartBeatBatch::Waiter {
 public:
  // The connection has been admitted (counted for its address) by the listener.
  Session(HttpServer::Impl& server, Site site, const Executor& executor, std::string address)
      : server_(server), site_(site), address_(std::move(address)), timer_(executor) {}

  ~Session() override {
    if (tracked_) server_.Untrack(*tracked_);
    server_.Release(address_);
  }

  void Stop() override {
    net::dispatch(Self().Stream().get_executor(),
                  [self = Self().shared_from_this()] { self->OnStop(); });
  }

  void Kill() override {
    net::dispatch(Self().Stream().get_executor(), [self = Self().shared_from_this()] {
      self->closed_ = true;
      beast::error_code ignored;
      self->Lowest().close(ignored);
    });
  }

 protected:
  Derived& Self() { return static_cast<Derived&>(*this); }
  Socket& Lowest() { return beast::get_lowest_layer(Self().Stream()); }

  // Timeouts: a request only moves the deadline; the one timer of the connection wakes at the
  // deadline it was armed for and, when the deadline has moved on, sleeps again until then.
  // Re-arming a timer for every read and write cost more than the heartbeat itself.
  void ExpiresAfter(std::chrono::seconds timeout) {
    deadline_ = SteadyClock::now() + timeout;
    // A deadline earlier than the one the timer sleeps for (closing after a long read) re-arms
    // it; a later one is picked up when the timer wakes.
    if (!timerArmed_ || deadline_ < armedFor_) ArmTimer();
  }
  void ExpiresNever() { deadline_ = SteadyClock::time_point::max(); }

  void ArmTimer() {
    timerArmed_ = true;
    armedFor_ = deadline_;
    // Re-arming cancels the wait in flight; that wait's handler then leaves the state alone.
    timer_.expires_at(deadline_);
    timer_.async_wait([weak = Self().weak_from_this()](beast::error_code ec) {
      if (ec == net::error::operation_aborted) return;
      auto self = weak.lock();
      if (!self) return;
      self->timerArmed_ = false;
      if (ec || self->closed_) return;
      if (self->deadline_ == SteadyClock::time_point::max())
        return;  // armed again by the next step
      if (SteadyClock::now() < self->deadline_) return self->ArmTimer();
      // Timed out: closing the socket ends the operation in flight with an error.
      self->closed_ = true;
      beast::error_code ignored;
      self->Lowest().close(ignored);
    });
  }

  void Begin() {
    tracked_ = server_.Track(Self().weak_from_this());
    if (server_.stopping_) return Self().Close();
    ReadHeader();
  }

  void ReadHeader() {
    parser_.emplace();
    parser_->header_limit(8 * 1024);
    parser_->body_limit(server_.config_.accountBodyLimit);
    idle_ = true;
    ExpiresAfter(std::chrono::seconds(server_.config_.headerTimeoutSeconds));
    http::async_read_header(
        Self().Stream(), buffer_, *parser_,
        beast::bind_front_handler(&Session::OnHeader, Self().shared_from_this()));
  }

  void OnHeader(beast::error_code ec, std::size_t) {
    idle_ = false;
    if (ec == http::error::end_of_stream) return Self().Close();
    // A declared length over the limit is found while the header is parsed.
    if (ec == http::error::body_limit) return SendSimple(http::status::payload_too_large, false);
    // A request that does not parse is answered (and the connection closed); network errors and
    // timeouts just close.
    if (ec && ec.category() == http::make_error_code(http::error::bad_target).category()) {
      return SendSimple(http::status::bad_request, false);
    }
    if (ec) return Self().Close();
    if (!FramingIsSound(parser_->get())) return SendSimple(http::status::bad_request, false);
    // The body usually came in the same read as the header: parse it from the buffer at once
    // rather than start another read that would only find it there.
    while (!parser_->is_done() && buffer_.size() > 0) {
      const std::size_t used = parser_->put(buffer_.data(), ec);
      buffer_.consume(used);
      if (ec == http::error::need_more) {
        ec = {};
        break;
      }
      if (ec) return OnBody(ec, 0);
      if (used == 0) break;
    }
    if (parser_->is_done()) return OnBody({}, 0);
    ExpiresAfter(std::chrono::seconds(server_.config_.bodyTimeoutSeconds));
    http::async_read(Self().Stream(), buffer_, *parser_,
                     beast::bind_front_handler(&Session::OnBody, Self().shared_from_this()));
  }

  void OnBody(beast::error_code ec, std::size_t) {
    if (ec == http::error::body_limit) return SendSimple(http::status::payload_too_large, false);
    if (ec) return Self().Close();
    ExpiresNever();
    request_ = parser_->release();
    switch (site_) {
      case Site::Account:
        return HandleAccount();
      case Site::Storage:
        return HandleStorage();
      case Site::Web:
        return HandleWeb();
    }
  }

  // A request's body is framed by a Content-Length or by a Transfer-Encoding whose last coding is
  // "chunked" (once), never by both: anything else would leave the body's bytes to be read as
  // the next request (a desync behind a load balancer), so it is refused and the connection
  // closed.
  static bool FramingIsSound(const http::request_header<>& header) {
    const std::size_t codings = header.count(http::field::transfer_encoding);
    if (codings == 0) return true;
    if (header.count(http::field::content_length) > 0) return false;
    std::vector<std::string> list;
    for (auto it = header.find(http::field::transfer_encoding);
         it != header.end() && it->name() == http::field::transfer_encoding; ++it) {
      std::string_view value = it->value();
      while (!value.empty()) {
        const std::size_t comma = value.find(',');
        std::string_view item = value.substr(0, comma);
        value = comma == std::string_view::npos ? std::string_view() : value.substr(comma + 1);
        while (!item.empty() && (item.front() == ' ' || item.front() == '\t'))
          item.remove_prefix(1);
        while (!item.empty() && (item.back() == ' ' || item.back() == '\t')) item.remove_suffix(1);
        if (item.empty()) continue;
        list.emplace_back(item);
      }
    }
    if (list.empty() || !beast::iequals(list.back(), "chunked")) return false;
    return std::count_if(list.begin(), list.end(),
                         [](const std::string& c) { return beast::iequals(c, "chunked"); }) == 1;
  }

  // The peer, or the client a trusted load balancer names as the last X-Forwarded-For entry.
  std::string ClientAddress() const {
    const auto& proxies = server_.config_.trustedProxies;
    if (proxies.empty() || std::find(proxies.begin(), proxies.end(), address_) == proxies.end()) {
      return address_;
    }
    // The last entry of the last field is the one the proxy wrote: a client may send fields of
    // its own, which a proxy that adds a field (rather than extending one) leaves before it.
    std::string_view value;
    for (auto range = request_.equal_range("X-Forwarded-For"); range.first != range.second;
         ++range.first) {
      value = range.first->value();
    }
    if (value.empty()) return address_;
    std::string_view last =
        value.substr(value.rfind(',') == std::string_view::npos ? 0 : value.rfind(',') + 1);
    while (!last.empty() && last.front() == ' ') last.remove_prefix(1);
    while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
    beast::error_code ec;
    auto parsed = net::ip::make_address(std::string(last), ec);
    return ec ? address_ : parsed.to_string();
  }

  bool KeepAlive() const { return request_.keep_alive() && !server_.stopping_; }

  void HandleAccount() {
    const std::string_view target = request_.target();
    const std::string_view path = target.substr(0, target.find('?'));
    if (path == "/health") return HandleHealth();
    if (!AccountService::IsAccountPath(path)) return Refuse(http::status::not_found, target);
    if (request_.method() != http::verb::post) {
      return Refuse(http::status::method_not_allowed, target);
    }
    if (!IsMsgpack(request_[http::field::content_type])) {
      return Refuse(http::status::unsupported_media_type, target);
    }
    const std::string& body = request_.body();
    auto bytes = std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(body.data()),
                                               body.size());
    // A heartbeat, the request nearly every client sends, joins this thread's batch with views
    // of its own fields: nothing is copied or allocated for it on the way.
    std::string_view userId, token;
    if (path == wire::kPathHeartBeat &&
        AccountService::DecodeHeartBeat(bytes, server_.config_.mask, scratch_, userId, token)) {
      return server_.BeatsOf(Lowest().get_executor().context())
          .Add(userId, token, Self().shared_from_this());
    }
    // A request that would hash while the hashing queue is full is answered busy at once, before
    // any of its database work (the limits it would count, and uncount again): a burst of logins
    // then costs the other requests little more than its replies.
    if (AccountService::Hashes(path) && server_.pool_.Waiting() >= server_.config_.hashQueue) {
      return SendReply(AccountService::Busy());
    }
    // Hashing goes to the pool and the request comes back to this connection's strand for its
    // database work; the guard keeps the I/O context running until then.
    // The queue is bounded (a login beyond it is answered busy at once), and a queued hash whose
    // client has hung up meanwhile is not computed.
    auto offload = [this](AccountService::Slow slow, std::function<void()> then) {
      auto job = std::make_shared<std::pair<AccountService::Slow, std::function<void()>>>(
          std::move(slow), std::move(then));
      const bool queued = server_.pool_.Post(
          [job, fd = Lowest().native_handle(), executor = Self().Stream().get_executor(),
           guard = net::make_work_guard(Self().Stream().get_executor())]() mutable {
            pollfd peer{fd, POLLRDHUP, 0};
            const bool gone = ::poll(&peer, 1, 0) > 0 &&
                              (peer.revents & (POLLRDHUP | POLLHUP | POLLERR | POLLNVAL)) != 0;
            job->first(gone ? "the client hung up before its turn" : nullptr);
            net::post(executor, std::move(job->second));
          },
          server_.config_.hashQueue);
      if (!queued) {
        job->first("too many password checks are waiting");
        job->second();
      }
    };
    server_.accounts_.Handle(
        path, bytes, server_.config_.mask, ClientAddress(), offload,
        [self = Self().shared_from_this()](Reply reply) { self->SendReply(reply); }, nullptr,
        &server_.BeatsOf(Lowest().get_executor().context()));
  }

  // Every account reply has the same three header fields, so it is written as one buffer the
  // connection keeps; the serializer's per-message fields and buffer sequences cost more than
  // the rest of a heartbeat's reply. The header is what the serializer would write.
  void SendReply(const Reply& reply) {
    if (reply.unavailable) return SendUnavailable();
    auto body = wire::EncodeReply(reply.code, reply.message, reply.data, server_.config_.mask);
    if (reply.code != kOk) {
      engine::Log::Info("refused " + LoggablePath(request_.target()) + " with code " +
                        std::to_string(reply.code));
    }
    WriteAccountReply(body);
  }

  void HeartBeatAnswered(const Reply* refusal, std::int64_t now) override {
    if (refusal) return SendReply(*refusal);
    // Every live session's reply in the same second is the same: it is encoded once per second
    // on each thread.
    thread_local std::int64_t encodedFor = -1;
    thread_local int encodedMask = -1;
    thread_local wire::Bytes encoded;
    if (now != encodedFor || server_.config_.mask != encodedMask) {
      const Reply ok = AccountService::HeartBeatOk(now);
      encoded = wire::EncodeReply(ok.code, ok.message, ok.data, server_.config_.mask);
      encodedFor = now;
      encodedMask = server_.config_.mask;
    }
    WriteAccountReply(encoded);
  }

  void WriteAccountReply(std::span<const std::uint8_t> body) {
    const bool keepAlive = KeepAlive();
    const bool http10 = request_.version() == 10;
    replyBuffer_.assign(http10 ? "HTTP/1.0 200 OK\r\n" : "HTTP/1.1 200 OK\r\n");
    replyBuffer_ += "Content-Type: application/x-msgpack\r\n";
    if (http10 && keepAlive) replyBuffer_ += "Connection: keep-alive\r\n";
    if (!http10 && !keepAlive) replyBuffer_ += "Connection: close\r\n";
    replyBuffer_ += "Content-Length: ";
    replyBuffer_ += std::to_string(body.size());
    replyBuffer_ += "\r\n\r\n";
    replyBuffer_.append(reinterpret_cast<const char*>(body.data()), body.size());
    ExpiresAfter(std::chrono::seconds(60));
    net::async_write(Self().Stream(), net::buffer(replyBuffer_),
                     [self = Self().shared_from_this(), keepAlive](
                         beast::error_code ec, std::size_t) { self->OnWrite(ec, !keepAlive); });
  }

  void SendUnavailable() {
    auto res = std::make_shared<http::response<http::string_body>>(
        http::status::service_unavailable, request_.version());
    res->set(http::field::content_type, "text/plain; charset=utf-8");
    res->set(http::field::retry_after, "1");
    res->body() = "database unavailable\n";
    res->keep_alive(KeepAlive());
    res->prepare_payload();
    Write(res);
  }

  void Refuse(http::status status, std::string_view target) {
    engine::Log::Info("HTTP " + std::to_string(static_cast<int>(status)) + " for " +
                      LoggablePath(target));
    SendSimple(status, KeepAlive());
  }

  void SendSimple(http::status status, bool keepAlive) {
    auto res = std::make_shared<http::response<http::string_body>>(status, 11);
    res->set(http::field::content_type, "text/plain; charset=utf-8");
    if (status == http::status::method_not_allowed) {
      res->set(http::field::allow,
               site_ == Site::Account && request_.target() != "/health" ? "POST" : "GET, HEAD");
    }
    res->body() = std::string(http::obsolete_reason(status)) + "\n";
    res->keep_alive(keepAlive);
    res->prepare_payload();
    Write(res);
  }

  // 200 while logins and heartbeats can be served, 503 with the reason otherwise (a load
  // balancer's check).
  void HandleHealth() {
    if (request_.method() != http::verb::get && request_.method() != http::verb::head) {
      return Refuse(http::status::method_not_allowed, request_.target());
    }
    const std::string problem = server_.accounts_.Health();
    auto res = std::make_shared<http::response<http::string_body>>(
        problem.empty() ? http::status::ok : http::status::service_unavailable, request_.version());
    res->set(http::field::content_type, "text/plain; charset=utf-8");
    res->set(http::field::cache_control, "no-store");
    if (request_.method() != http::verb::head)
      res->body() = problem.empty() ? "ok\n" : problem + "\n";
    if (!problem.empty()) engine::Log::Warning("health check: " + problem);
    res->keep_alive(KeepAlive());
    res->prepare_payload();
    Write(res);
  }

  // One line per file request of the storage gateway and the web pages: the site, the method,
  // the path (never the query, which carries the signature), the status and the body's bytes.
  void LogFileRequest(http::status status, std::uint64_t bytes) {
    engine::Log::Info(
        std::string(site_ == Site::Storage ? "storage " : "web ") +
        std::string(request_.method_string()) + " " + LoggablePath(request_.target()) + " " +
        std::to_string(static_cast<int>(status)) + " " + std::to_string(bytes) + " bytes");
  }

  void RefuseFile(http::status status) {
    const bool head = request_.method() == http::verb::head;
    LogFileRequest(status, head ? 0 : std::string(http::obsolete_reason(status)).size() + 1);
    SendSimple(status, KeepAlive());
  }

  void HandleStorage() {
    if (request_.method() != http::verb::get && request_.method() != http::verb::head) {
      return RefuseFile(http::status::method_not_allowed);
    }
    GatewayCheck check = CheckGatewayTarget(request_.target(), server_.config_.storageKeys,
                                            server_.config_.storageFolder, server_.clock_.Now());
    if (check.status != 200) return RefuseFile(static_cast<http::status>(check.status));
    ServeFile(check.file, true);
  }

  void HandleWeb() {
    if (request_.method() != http::verb::get && request_.method() != http::verb::head) {
      return RefuseFile(http::status::method_not_allowed);
    }
    std::string target(request_.target());
    std::string path = target.substr(0, target.find('?'));
    if (path == "/" || path == "/download" || path == "/download/") path = "/download/vxm.html";
    auto file = ResolveUnder(server_.config_.webFolder, path);
    if (!file) return RefuseFile(http::status::not_found);
    // Videos streamed from the web folder are sought in, so byte ranges are served here too.
    ServeFile(*file, true);
  }

  void ServeFile(const std::filesystem::path& file, bool ranges) {
    std::error_code fsError;
    const std::uint64_t size = std::filesystem::file_size(file, fsError);
    if (fsError) return RefuseFile(http::status::not_found);
    const bool head = request_.method() == http::verb::head;
    ByteRange range;
    RangeKind kind = RangeKind::None;
    if (ranges && request_.count(http::field::range)) {
      kind = ParseRange(request_[http::field::range], size, range);
    }
    if (kind == RangeKind::Unsatisfiable) {
      auto res = std::make_shared<http::response<http::string_body>>(
          http::status::range_not_satisfiable, request_.version());
      res->set(http::field::content_range, "bytes */" + std::to_string(size));
      res->keep_alive(KeepAlive());
      res->prepare_payload();
      LogFileRequest(http::status::range_not_satisfiable, 0);
      return Write(res);
    }
    if (kind == RangeKind::One) {
      range.last = std::min(range.last, range.first + kMaxRangeSlice - 1);
      auto res = std::make_shared<http::response<http::string_body>>(http::status::partial_content,
                                                                     request_.version());
      res->set(http::field::content_type, MimeType(file));
      res->set(http::field::accept_ranges, "bytes");
      res->set(http::field::content_range, "bytes " + std::to_string(range.first) + "-" +
                                               std::to_string(range.last) + "/" +
                                               std::to_string(size));
      const std::uint64_t count = range.last - range.first + 1;
      if (!head) {
        std::ifstream in(file, std::ios::binary);
        in.seekg(static_cast<std::streamoff>(range.first));
        res->body().resize(count);
        in.read(res->body().data(), static_cast<std::streamsize>(count));
        if (static_cast<std::uint64_t>(in.gcount()) != count) {
          return RefuseFile(http::status::internal_server_error);
        }
      }
      res->keep_alive(KeepAlive());
      if (head) {
        res->content_length(count);
      } else {
        res->prepare_payload();
      }
      LogFileRequest(http::status::partial_content, head ? 0 : count);
      return Write(res);
    }
    http::file_body::value_type body;
    beast::error_code ec;
    body.open(file.c_str(), beast::file_mode::scan, ec);
    if (ec) return RefuseFile(http::status::not_found);
    auto res = std::make_shared<http::response<http::file_body>>(
        std::piecewise_construct, std::make_tuple(std::move(body)),
        std::make_tuple(http::status::ok, request_.version()));
    res->set(http::field::content_type, MimeType(file));
    if (ranges) res->set(http::field::accept_ranges, "bytes");
    res->keep_alive(KeepAlive());
    res->content_length(size);
    LogFileRequest(http::status::ok, head ? 0 : size);
    if (head) {
      auto empty =
          std::make_shared<http::response<http::empty_body>>(http::status::ok, request_.version());
      empty->base() = res->base();
      return Write(empty);
    }
    Write(res);
  }

  template <typename Message>
  void Write(std::shared_ptr<Message> res) {
    ExpiresAfter(std::chrono::seconds(60));
    http::async_write(Self().Stream(), *res,
                      [self = Self().shared_from_this(), res](beast::error_code ec, std::size_t) {
                        self->OnWrite(ec, res->need_eof());
                      });
  }

  void OnWrite(beast::error_code ec, bool close) {
    if (ec) return Self().Close();
    if (close || server_.stopping_) return Self().Close();
    ReadHeader();
  }

  void OnStop() {
    // An idle connection closes now; a busy one closes after its reply.
    if (idle_) {
      beast::error_code ignored;
      Lowest().cancel(ignored);
    }
  }

  HttpServer::Impl& server_;
  Site site_;
  beast::flat_buffer buffer_;
  std::string address_;
  std::optional<http::request_parser<http::string_body>> parser_;
  http::request<http::string_body> request_;
  std::string replyBuffer_;
  std::string scratch_;  // a heartbeat's unmasked body, which its fields are views of
  bool idle_ = true;
  bool closed_ = false;
  Timer timer_;
  SteadyClock::time_point deadline_ = SteadyClock::time_point::max();
  SteadyClock::time_point armedFor_ = SteadyClock::time_point::max();
  bool timerArmed_ = false;
  std::optional<std::list<std::weak_ptr<SessionControl>>::iterator> tracked_;
};

class PlainSession : public Session<PlainSession>,
                     public std::enable_shared_from_this<PlainSession> {
 public:
  PlainSession(HttpServer::Impl& server, Site site, Socket socket, std::string address)
      : Session(server, site, socket.get_executor(), std::move(address)),
        stream_(std::move(socket)) {}
  using std::enable_shared_from_this<PlainSession>::shared_from_this;
  using std::enable_shared_from_this<PlainSession>::weak_from_this;

  void Run() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->Begin(); });
  }
  Socket& Stream() { return stream_; }
  void Close() {
    closed_ = true;
    beast::error_code ec;
    stream_.shutdown(tcp::socket::shutdown_send, ec);
    stream_.close(ec);
  }

 private:
  Socket stream_;
};

class TlsSession : public Session<TlsSession>, public std::enable_shared_from_this<TlsSession> {
 public:
  TlsSession(HttpServer::Impl& server, Site site, Socket socket, std::string address)
      : Session(server, site, socket.get_executor(), std::move(address)),
        stream_(std::move(socket), server.tls_) {}
  using std::enable_shared_from_this<TlsSession>::shared_from_this;
  using std::enable_shared_from_this<TlsSession>::weak_from_this;

  void Run() {
    net::dispatch(stream_.get_executor(), [self = shared_from_this()] {
      self->ExpiresAfter(std::chrono::seconds(self->server_.config_.headerTimeoutSeconds));
      self->stream_.async_handshake(ssl::stream_base::server, self->buffer_.data(),
                                    [self](beast::error_code ec, std::size_t used) {
                                      if (ec) {
                                        engine::Log::Info("TLS handshake with " + self->address_ +
                                                          " failed: " + ec.message());
                                        return self->CloseNow();
                                      }
                                      self->buffer_.consume(used);
                                      self->Begin();
                                    });
    });
  }
  beast::ssl_stream<Socket>& Stream() { return stream_; }

  void Close() {
    if (closing_) return;
    closing_ = true;
    // The close alert is sent; a client that does not answer it is given 5 s, or 1 s while the
    // server stops.
    ExpiresAfter(std::chrono::seconds(server_.stopping_ ? 1 : 5));
    stream_.async_shutdown([self = shared_from_this()](beast::error_code) { self->CloseNow(); });
  }

 private:
  void CloseNow() {
    closed_ = true;
    beast::error_code ignored;
    beast::get_lowest_layer(stream_).close(ignored);
  }

  beast::ssl_stream<Socket> stream_;
  bool closing_ = false;
};

class Listener : public std::enable_shared_from_this<Listener> {
 public:
  Listener(HttpServer::Impl& server, Site site, bool tls, const tcp::endpoint& endpoint)
      : server_(server),
        site_(site),
        tls_(tls),
        acceptor_(*server.contexts_.front()),
        pause_(*server.contexts_.front()) {
    acceptor_.open(endpoint.protocol());
    acceptor_.set_option(net::socket_base::reuse_address(true));
    if (server.config_.reusePort) {
      int one = 1;
      ::setsockopt(acceptor_.native_handle(), SOL_SOCKET, SO_REUSEPORT, &one, sizeof one);
    }
    acceptor_.bind(endpoint);
    acceptor_.listen(net::socket_base::max_listen_connections);
  }

  int Port() const { return acceptor_.local_endpoint().port(); }
  void Run() { Accept(); }
  void Stop() {
    net::dispatch(acceptor_.get_executor(), [self = shared_from_this()] {
      beast::error_code ec;
      self->acceptor_.close(ec);
      self->pause_.cancel();
    });
  }

 private:
  void Accept() {
    acceptor_.async_accept(server_.NextContext(),
                           beast::bind_front_handler(&Listener::OnAccept, shared_from_this()));
  }

  void OnAccept(beast::error_code ec, Socket socket) {
    if (ec == net::error::operation_aborted || !acceptor_.is_open()) return;
    if (ec == net::error::no_descriptors || ec.value() == ENFILE || ec == net::error::no_memory ||
        ec == net::error::no_buffer_space) {
      // Out of descriptors: the waiting connection stays queued, and accepting again at once
      // would fail again at once. Pause, log once, and go on when descriptors are back.
      if (!starved_) {
        engine::Log::Error("cannot accept connections: " + ec.message() +
                           "; retrying every 100 ms");
      }
      starved_ = true;
      pause_.expires_after(std::chrono::milliseconds(100));
      pause_.async_wait([self = shared_from_this()](beast::error_code waitError) {
        if (!waitError && self->acceptor_.is_open()) self->Accept();
      });
      return;
    }
    if (!ec && starved_) {
      starved_ = false;
      engine::Log::Info("accepting connections again");
    }
    if (!ec) {
      beast::error_code addrError;
      auto remote = socket.remote_endpoint(addrError);
      std::string address = addrError ? "unknown" : remote.address().to_string();
      if (!server_.Admit(address)) {
        socket.close(addrError);
        return Accept();
      }
      socket.set_option(tcp::no_delay(true), addrError);
      if (tls_) {
        std::make_shared<TlsSession>(server_, site_, std::move(socket), address)->Run();
      } else {
        std::make_shared<PlainSession>(server_, site_, std::move(socket), address)->Run();
      }
    }
    Accept();
  }

  HttpServer::Impl& server_;
  Site site_;
  bool tls_;
  tcp::acceptor::rebind_executor<Executor>::other acceptor_;
  Timer pause_;
  bool starved_ = false;
};

bool HttpServer::Impl::Admit(const std::string& address) {
  const auto& proxies = config_.trustedProxies;
  const bool proxy = std::find(proxies.begin(), proxies.end(), address) != proxies.end();
  std::lock_guard lock(sessionsMutex_);
  const char* refused = nullptr;
  int& count = perAddress_[address];
  if (connections_ >= maxConnections_) {
    refused = "the server's";
  } else if (!proxy && config_.maxConnectionsPerAddress > 0 &&
             count >= config_.maxConnectionsPerAddress) {
    refused = "the address's";
  }
  if (refused) {
    if (count == 0) perAddress_.erase(address);
    // One line per ten seconds at most: a flood must not fill the log.
    const auto now = SteadyClock::now();
    if (now - lastCapLog_ >= std::chrono::seconds(10)) {
      lastCapLog_ = now;
      engine::Log::Warning(std::string("connection from ") + address + " refused: " + refused +
                           " connection limit is reached");
    }
    return false;
  }
  ++count;
  ++connections_;
  return true;
}

void HttpServer::Impl::Release(const std::string& address) {
  std::lock_guard lock(sessionsMutex_);
  auto it = perAddress_.find(address);
  if (it != perAddress_.end() && --it->second <= 0) perAddress_.erase(it);
  if (connections_ > 0) --connections_;
}

void HttpServer::Impl::Start() {
  tls_.set_options(ssl::context::default_workarounds | ssl::context::no_sslv2 |
                   ssl::context::no_sslv3 | ssl::context::no_tlsv1 | ssl::context::no_tlsv1_1 |
                   ssl::context::single_dh_use | ssl::context::no_compression);
  // TLS 1.2 with forward secrecy and authenticated encryption only (AES-GCM, ChaCha20-Poly1305);
  // TLS 1.3 keeps its own suites, which are all of that kind.
  if (SSL_CTX_set_cipher_list(tls_.native_handle(),
                              "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                              "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                              "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305") != 1) {
    throw std::runtime_error("the TLS cipher list was not accepted");
  }
  SSL_CTX_set_options(tls_.native_handle(), SSL_OP_CIPHER_SERVER_PREFERENCE);
  // Connections are capped below the descriptor limit, so listeners, database files and the
  // hashing channels always have descriptors left.
  {
    rlimit limit{};
    std::size_t byDescriptors = 1024;
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
      byDescriptors = limit.rlim_cur > 128 ? limit.rlim_cur - 64 : limit.rlim_cur / 2;
    } else {
      byDescriptors = 1 << 20;
    }
    maxConnections_ = config_.maxConnections > 0
                          ? std::min<std::size_t>(config_.maxConnections, byDescriptors)
                          : byDescriptors;
  }
  tls_.use_certificate_chain_file(config_.certFile);
  tls_.use_private_key_file(config_.keyFile, ssl::context::pem);
  const auto address = net::ip::make_address(config_.address);
  const std::pair<int, std::pair<Site, bool>> plan[] = {
      {config_.port, {Site::Account, true}},
      {config_.storagePort, {Site::Storage, true}},
      {config_.webPort, {Site::Web, false}},
  };
  for (std::size_t i = 0; i < 3; ++i) {
    if (plan[i].first < 0) continue;
    auto listener = std::make_shared<Listener>(*this, plan[i].second.first, plan[i].second.second,
                                               tcp::endpoint(address, plan[i].first));
    ports_[i] = listener->Port();
    listeners_.push_back(listener);
  }
  for (auto& l : listeners_) l->Run();
  for (auto& context : contexts_) keepAlive_.push_back(net::make_work_guard(*context));
  SchedulePurge();
  for (std::size_t i = 0; i < contexts_.size(); ++i) {
    const int core =
        config_.threadCores.empty() ? -1 : config_.threadCores[i % config_.threadCores.size()];
    threads_.emplace_back([io = contexts_[i].get(), core] {
      if (core >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(core, &set);
        // A core that cannot be had leaves the thread where the kernel puts it.
        pthread_setaffinity_np(pthread_self(), sizeof set, &set);
      }
      io->run();
    });
  }
  started_ = true;
}

void HttpServer::Impl::SchedulePurge() {
  accounts_.Purge();
  purgeTimer_.expires_after(std::chrono::seconds(60));
  purgeTimer_.async_wait([this](beast::error_code ec) {
    if (!ec && !stopping_) SchedulePurge();
  });
}

void HttpServer::Impl::RunUntilSignal() {
  net::io_context signals;
  net::signal_set set(signals, SIGTERM, SIGINT);
  set.async_wait([](beast::error_code, int number) {
    engine::Log::Info("signal " + std::to_string(number) + ": shutting down");
  });
  signals.run();
  Shutdown();
}

void HttpServer::Impl::Shutdown() {
  if (!started_ || shutDown_) return;
  shutDown_ = true;
  stopping_ = true;
  for (auto& l : listeners_) l->Stop();
  net::post(purgeTimer_.get_executor(), [this] { purgeTimer_.cancel(); });
  {
    std::lock_guard lock(sessionsMutex_);
    for (auto& weak : sessions_) {
      if (auto s = weak.lock()) s->Stop();
    }
  }
  keepAlive_.clear();
  // Requests in flight finish; whatever still runs after the grace time is cut off.
  std::thread watchdog([this] {
    std::mutex m;
    std::unique_lock lock(m);
    std::condition_variable cv;
    auto deadline =
        std::chrono::steady_clock::now() + std::chrono::seconds(config_.shutdownGraceSeconds);
    auto allStopped = [this] {
      for (auto& context : contexts_) {
        if (!context->stopped()) return false;
      }
      return true;
    };
    while (!allStopped() && std::chrono::steady_clock::now() < deadline) {
      cv.wait_for(lock, std::chrono::milliseconds(20));
    }
    if (!allStopped()) {
      // The grace time is over: every connection still open is closed where it stands, and
      // its handlers end with that error, so none is left waiting in a context.
      {
        std::lock_guard sessionsLock(sessionsMutex_);
        for (auto& weak : sessions_) {
          if (auto s = weak.lock()) s->Kill();
        }
      }
      const auto cutOff = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (!allStopped() && std::chrono::steady_clock::now() < cutOff) {
        cv.wait_for(lock, std::chrono::milliseconds(20));
      }
    }
    for (auto& context : contexts_) context->stop();
  });
  for (auto& t : threads_) t.join();
  watchdog.join();
  pool_.Stop();
  threads_.clear();
}

HttpServer::HttpServer(NetConfig config, AccountService& accounts, const Clock& clock)
    : impl_(std::make_unique<Impl>(std::move(config), accounts, clock)) {}

HttpServer::~HttpServer() {
  Shutdown();
}

void HttpServer::Start() {
  impl_->Start();
}
void HttpServer::RunUntilSignal() {
  impl_->RunUntilSignal();
}
void HttpServer::Shutdown() {
  impl_->Shutdown();
}
std::vector<int> NetworkThreadCores(const std::vector<int>& allowed, int threads, int processes,
                                    int process) {
  if (threads <= 0 || processes <= 0 || process < 0 || process >= processes ||
      static_cast<std::size_t>(threads) * static_cast<std::size_t>(processes) != allowed.size()) {
    return {};
  }
  const auto first = allowed.begin() + static_cast<std::ptrdiff_t>(process) * threads;
  return {first, first + threads};
}

int HttpServer::AccountPort() const {
  return impl_->ports_[0];
}
int HttpServer::StoragePort() const {
  return impl_->ports_[1];
}
int HttpServer::WebPort() const {
  return impl_->ports_[2];
}

}  // namespace server
