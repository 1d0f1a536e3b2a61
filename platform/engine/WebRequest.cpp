#include "engine/WebRequest.h"

// The calls go through pointers looked up at run time, where curl's checking macros cannot work.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <unordered_map>

#include "engine/LazyLibrary.h"
#include "engine/Log.h"

namespace engine {
namespace {

// libcurl (with the TLS, name-resolution and protocol libraries under it) is opened when the
// first network request starts: the start-up reads only file:// addresses, served here.
struct CurlApi {
  // A function added here also needs its bind line in LoadCurl.
  OVISEL_LAZY_FN(curl_easy_cleanup);
  OVISEL_LAZY_FN(curl_easy_getinfo);
  OVISEL_LAZY_FN(curl_easy_init);
  OVISEL_LAZY_FN(curl_easy_setopt);
  OVISEL_LAZY_FN(curl_easy_strerror);
  OVISEL_LAZY_FN(curl_global_init);
  OVISEL_LAZY_FN(curl_multi_add_handle);
  OVISEL_LAZY_FN(curl_multi_cleanup);
  OVISEL_LAZY_FN(curl_multi_info_read);
  OVISEL_LAZY_FN(curl_multi_init);
  OVISEL_LAZY_FN(curl_multi_perform);
  OVISEL_LAZY_FN(curl_multi_poll);
  OVISEL_LAZY_FN(curl_multi_remove_handle);
  OVISEL_LAZY_FN(curl_slist_append);
  OVISEL_LAZY_FN(curl_slist_free_all);
};

CurlApi gCurl;

// Usable once LoadCurl has returned true; before that the pointers in gCurl are not bound.
const CurlApi& Curl() {
  return gCurl;
}

// The library object is static, so it outlives the transports that come and go. On failure `error`
// gets the loader's message, which ends up as the error text of the request.
bool LoadCurl(std::string& error) {
  static LazyLibrary library{"libcurl.so.4", "libcurl.so"};
  static bool bound = false;
  if (!bound && library.Open()) {
    bound = true;
    OVISEL_LAZY_BIND(library, gCurl, curl_easy_cleanup);
    OVISEL_LAZY_BIND(library, gCurl, curl_easy_getinfo);
    OVISEL_LAZY_BIND(library, gCurl, curl_easy_init);
    OVISEL_LAZY_BIND(library, gCurl, curl_easy_setopt);
    OVISEL_LAZY_BIND(library, gCurl, curl_easy_strerror);
    OVISEL_LAZY_BIND(library, gCurl, curl_global_init);
    OVISEL_LAZY_BIND(library, gCurl, curl_multi_add_handle);
    OVISEL_LAZY_BIND(library, gCurl, curl_multi_cleanup);
    OVISEL_LAZY_BIND(library, gCurl, curl_multi_info_read);
    OVISEL_LAZY_BIND(library, gCurl, curl_multi_init);
    OVISEL_LAZY_BIND(library, gCurl, curl_multi_perform);
    OVISEL_LAZY_BIND(library, gCurl, curl_multi_poll);
    OVISEL_LAZY_BIND(library, gCurl, curl_multi_remove_handle);
    OVISEL_LAZY_BIND(library, gCurl, curl_slist_append);
    OVISEL_LAZY_BIND(library, gCurl, curl_slist_free_all);
  }
  if (!library.IsOpen()) {
    error = library.error();
    return false;
  }
  return true;
}

// The local path of a file:// address (percent escapes decoded); false when it has a host
// other than localhost or a bad escape.
bool FilePath(const std::string& url, std::string& path) {
  std::string rest = url.substr(7);
  // "localhost/" has 10 characters; dropping 9 keeps the slash that starts the absolute path.
  if (rest.rfind("localhost/", 0) == 0) rest = rest.substr(9);
  if (rest.empty() || rest[0] != '/') return false;
  path.clear();
  for (std::size_t i = 0; i < rest.size(); ++i) {
    if (rest[i] != '%') {
      path += rest[i];
      continue;
    }
    auto hex = [](char c) {
      return c >= '0' && c <= '9'   ? c - '0'
             : c >= 'a' && c <= 'f' ? c - 'a' + 10
             : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                    : -1;
    };
    // Both digits must exist: with "%4" at the end of the address, i + 2 equals the size and the
    // address is refused.
    if (i + 2 >= rest.size() || hex(rest[i + 1]) < 0 || hex(rest[i + 2]) < 0) return false;
    // "%41" gives 4 * 16 + 1 = 65, the letter A. Escapes are decoded byte by byte, so a UTF-8
    // character written as several escapes comes out whole.
    const char c = static_cast<char>(hex(rest[i + 1]) * 16 + hex(rest[i + 2]));
    // A zero byte would end the path early in the C functions that open files.
    if (c == 0) return false;
    path += c;
    i += 2;
  }
  return true;
}

std::string Lower(std::string s) {
  // The cast matters: std::tolower is undefined for negative values, which bytes above 127 have
  // where char is signed.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// libcurl's multi interface, driven by Poll() from the frame loop; file:// addresses are read
// directly. TLS peers and host names are always verified.
class CurlTransport : public WebTransport {
 public:
  CurlTransport() = default;
  // An easy handle has to leave the multi handle before it is cleaned up, and the multi handle
  // goes last. The header list is freed after its easy handle, which still points to it.
  ~CurlTransport() override {
    for (auto& [easy, t] : transfers_) {
      if (t.file) std::fclose(t.file);
      Curl().curl_multi_remove_handle(multi_, easy);
      Curl().curl_easy_cleanup(easy);
      Curl().curl_slist_free_all(t.headers);
    }
    // The handle is null when no network request was ever started, and then libcurl may not even
    // be loaded.
    if (multi_) Curl().curl_multi_cleanup(multi_);
  }

  // Reports nothing to the request itself: whatever goes wrong here is queued with its text, and
  // Poll finishes the request with it.
  void Start(const std::shared_ptr<WebRequest>& request) override {
    if (request->url().rfind("file://", 0) == 0) {
      // Answered on the next poll, as a transfer that completes at once would be.
      files_.push_back(request);
      return;
    }
    std::string why;
    if (!multi_ && !StartCurl(why)) {
      pendingFailures_.push_back({request, why});
      return;
    }
    CURL* easy = Curl().curl_easy_init();
    if (!easy) {
      pendingFailures_.push_back({request, "cannot create a transfer"});
      return;
    }
    // libcurl gets the address of this record below. References to elements of an unordered_map
    // survive a rehash, so starting more transfers does not move it.
    Transfer& t = transfers_[easy];
    t.request = request;
    // An empty text means libcurl wrote no details; Poll then falls back to the general text for
    // the result code.
    t.errorText[0] = 0;
    if (!request->downloadFile().empty()) {
      t.file = std::fopen(request->downloadFile().c_str(), "wb");
      if (!t.file) {
        // The handle has not joined the multi handle yet, so cleaning it up is enough. `t` is
        // dangling after the erase.
        Curl().curl_easy_cleanup(easy);
        transfers_.erase(easy);
        pendingFailures_.push_back({request, "cannot write " + request->downloadFile()});
        return;
      }
    }
    Curl().curl_easy_setopt(easy, CURLOPT_URL, request->url().c_str());
    Curl().curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    // Redirects need their own limit, so that a server cannot send the request on to another
    // protocol such as file.
    Curl().curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    Curl().curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    Curl().curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 16L);
    // Keeps libcurl from using signals for its timeouts, which would affect the whole process.
    Curl().curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    Curl().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    Curl().curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!request->caFile().empty())
      Curl().curl_easy_setopt(easy, CURLOPT_CAINFO, request->caFile().c_str());
    // Seconds become whole milliseconds: 2.5 gives 2500. At 0 the option is left alone, and
    // libcurl sets no limit on the whole transfer.
    if (request->timeout() > 0)
      Curl().curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS,
                              static_cast<long>(request->timeout() * 1000));
    if (request->connectTimeout() > 0)
      Curl().curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS,
                              static_cast<long>(request->connectTimeout() * 1000));
    if (request->maxReceiveSpeed() > 0)
      Curl().curl_easy_setopt(easy, CURLOPT_MAX_RECV_SPEED_LARGE,
                              static_cast<curl_off_t>(request->maxReceiveSpeed()));
    Curl().curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, t.errorText);
    Curl().curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &CurlTransport::OnBody);
    Curl().curl_easy_setopt(easy, CURLOPT_WRITEDATA, &t);
    Curl().curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, &CurlTransport::OnHeader);
    Curl().curl_easy_setopt(easy, CURLOPT_HEADERDATA, &t);
    // libcurl calls the progress function only when NOPROGRESS is switched off.
    Curl().curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
    Curl().curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &CurlTransport::OnProgress);
    Curl().curl_easy_setopt(easy, CURLOPT_XFERINFODATA, &t);
    if (request->method() == "POST") {
      Curl().curl_easy_setopt(easy, CURLOPT_POST, 1L);
      // The size must be set before COPYPOSTFIELDS: libcurl copies that many bytes at that call,
      // and without a size it would stop at the first zero byte of a binary body.
      Curl().curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE,
                              static_cast<curl_off_t>(request->body().size()));
      Curl().curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request->body().data());
      // Send the body at once instead of waiting for a "100 Continue".
      t.headers = Curl().curl_slist_append(t.headers, "Expect:");
    }
    for (const auto& [name, value] : request->requestHeaders()) {
      std::string line = name + ": " + value;
      t.headers = Curl().curl_slist_append(t.headers, line.c_str());
    }
    // libcurl keeps the pointer and does not copy the list, so the list stays in the record until
    // the handle has been cleaned up.
    if (t.headers) Curl().curl_easy_setopt(easy, CURLOPT_HTTPHEADER, t.headers);
    Curl().curl_multi_add_handle(multi_, easy);
  }

  // Only drops the transport's hold on the request; WebRequest::Abort then marks it as ended. A
  // queued failure is left in place, because Finish ignores a request that is already done. A
  // partly written download file stays on disk.
  void Abort(WebRequest& request) override {
    std::erase_if(files_, [&](const auto& r) { return r.get() == &request; });
    for (auto it = transfers_.begin(); it != transfers_.end(); ++it) {
      if (it->second.request.get() != &request) continue;
      Curl().curl_multi_remove_handle(multi_, it->first);
      Curl().curl_easy_cleanup(it->first);
      Curl().curl_slist_free_all(it->second.headers);
      if (it->second.file) std::fclose(it->second.file);
      transfers_.erase(it);
      return;
    }
  }

  void Poll() override {
    // The queue is taken over as a whole; clear() then makes the moved-from vector certainly
    // empty.
    auto failures = std::move(pendingFailures_);
    pendingFailures_.clear();
    for (auto& [request, text] : failures) {
      WebResponse r;
      r.result = WebResult::ConnectionError;
      r.error = text;
      request->Finish(std::move(r));
    }
    auto files = std::move(files_);
    files_.clear();
    for (auto& request : files) ServeFile(*request);
    // Without transfers libcurl is not touched; it may not be loaded, and multi_ may be null.
    if (transfers_.empty()) return;
    int running = 0;
    // Does the work that is possible now and returns without waiting. OnBody, OnHeader and
    // OnProgress run inside this call, on this thread.
    Curl().curl_multi_perform(multi_, &running);
    int left = 0;
    // Several transfers can end in one perform, so the queue is read until it is empty.
    while (CURLMsg* msg = Curl().curl_multi_info_read(multi_, &left)) {
      if (msg->msg != CURLMSG_DONE) continue;
      CURL* easy = msg->easy_handle;
      auto it = transfers_.find(easy);
      if (it == transfers_.end()) continue;
      // Moves the body, headers, file and error text out of the map, so the request no longer
      // counts as in flight when it is finished below.
      Transfer t = std::move(it->second);
      transfers_.erase(it);
      WebResponse r;
      // The close comes first in the condition because it must happen whatever the result. It also
      // flushes buffered bytes, so a full disk may show up only here; that replaces a successful
      // result, while a transfer error keeps its own text.
      if (t.file && std::fclose(t.file) != 0 && msg->data.result == CURLE_OK) {
        t.file = nullptr;
        r.result = WebResult::ConnectionError;
        r.error = "cannot write " + t.request->downloadFile();
      }
      t.file = nullptr;
      r.body = std::move(t.body);
      r.headers = std::move(t.responseHeaders);
      if (r.result == WebResult::ConnectionError) {
        // the file could not be completed
      } else if (msg->data.result != CURLE_OK) {
        r.result = WebResult::ConnectionError;
        r.error = t.errorText[0] ? t.errorText : Curl().curl_easy_strerror(msg->data.result);
      } else {
        long code = 0;
        Curl().curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &code);
        r.responseCode = code;
        // A 404 is still a completed transfer: the body of the error page is kept, or is already
        // in the download file, and the error reads "HTTP/1.1 404".
        if (code >= 400) {
          r.result = WebResult::ProtocolError;
          r.error = "HTTP/1.1 " + std::to_string(code);
        }
      }
      // libcurl invalidates `msg` when its handle is removed, so the result and the response code
      // are read before this.
      Curl().curl_multi_remove_handle(multi_, easy);
      Curl().curl_easy_cleanup(easy);
      Curl().curl_slist_free_all(t.headers);
      t.request->Finish(std::move(r));
    }
  }

  std::size_t InFlight() const override {
    // Start puts a request into exactly one of the three containers, so none is counted twice.
    return transfers_.size() + pendingFailures_.size() + files_.size();
  }

  bool Wait(int timeoutMs) override {
    if (InFlight() == 0) return false;
    // The next Poll can finish these without the network, so there is no reason to block.
    if (!pendingFailures_.empty() || !files_.empty()) return true;
    int fds = 0;
    // Returns early on socket activity. A timeout also gives true below, since the answer means
    // that something is in flight, not that it progressed.
    Curl().curl_multi_poll(multi_, nullptr, 0, timeoutMs, &fds);
    return true;
  }

 private:
  // Loading comes first because the global initialisation already goes through the bound pointers.
  // That initialisation runs once per process, while each new transport makes its own multi
  // handle. On failure multi_ stays null, so the next network request tries again.
  bool StartCurl(std::string& error) {
    if (!LoadCurl(error)) return false;
    static const CURLcode init = Curl().curl_global_init(CURL_GLOBAL_DEFAULT);
    if (init == CURLE_OK) multi_ = Curl().curl_multi_init();
    if (!multi_) error = "libcurl cannot start";
    return multi_ != nullptr;
  }

  // A file:// address read at once: its bytes as the body (or into the download file), no
  // response code and no headers, as libcurl answers one.
  static void ServeFile(WebRequest& request) {
    WebResponse r;
    std::string path;
    if (!FilePath(request.url(), path)) {
      r.result = WebResult::ConnectionError;
      r.error = "not a local file address: " + request.url();
      request.Finish(std::move(r));
      return;
    }
    std::error_code ec;
    std::ifstream in(path, std::ios::binary);
    // Opening a directory as a stream can succeed on Linux, so it is checked separately; the
    // error_code overload keeps the check from throwing.
    if (!in || std::filesystem::is_directory(path, ec)) {
      r.result = WebResult::ConnectionError;
      r.error = "cannot open file " + path;
      request.Finish(std::move(r));
      return;
    }
    std::vector<std::uint8_t> body((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) {
      r.result = WebResult::ConnectionError;
      r.error = "cannot read file " + path;
      request.Finish(std::move(r));
      return;
    }
    // Counted before the body may be cleared: for a download file, Finish sees an empty body and
    // would leave the count at 0.
    request.Received(body.size());
    if (!request.downloadFile().empty()) {
      std::FILE* f = std::fopen(request.downloadFile().c_str(), "wb");
      bool ok = f && std::fwrite(body.data(), 1, body.size(), f) == body.size();
      if (f && std::fclose(f) != 0) ok = false;
      // An empty body tells Finish that there is nothing left to write; otherwise it would write
      // the file a second time.
      body.clear();
      if (!ok) {
        r.result = WebResult::ConnectionError;
        r.error = "cannot write " + request.downloadFile();
      }
    }
    request.Progress(1);
    r.body = std::move(body);
    request.Finish(std::move(r));
  }

  // The state of one network transfer. Its address is the user pointer of the callbacks, so it has
  // to stay in place while the transfer runs.
  struct Transfer {
    std::shared_ptr<WebRequest> request;
    curl_slist* headers = nullptr;
    std::vector<std::uint8_t> body;
    std::FILE* file = nullptr;  // where the body goes, when the request names a file
    std::map<std::string, std::string> responseHeaders;
    char errorText[CURL_ERROR_SIZE];
  };

  static size_t OnBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t n = size * count;
    if (t->file) {
      // A short write (a full disk) makes curl end the transfer with an error.
      if (std::fwrite(data, 1, n, t->file) != n) return 0;
    } else {
      t->body.insert(t->body.end(), data, data + n);
    }
    // Counted after the write, so bytes that failed to reach the file are not included.
    t->request->Received(n);
    return n;
  }

  // libcurl passes one complete header line per call. "Content-Type: text/html" is stored as
  // "content-type" with the value "text/html", without the line end; a name that repeats keeps its
  // last value. Returning less than the given size would end the transfer.
  static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    std::string line(data, size * count);
    // A new status line (after a redirect) starts a new set of headers.
    if (line.rfind("HTTP/", 0) == 0) t->responseHeaders.clear();
    // The first colon ends the name, so a value such as an address may contain colons itself.
    auto colon = line.find(':');
    if (colon != std::string::npos) {
      std::string value = line.substr(colon + 1);
      auto first = value.find_first_not_of(" \t");
      auto last = value.find_last_not_of(" \t\r\n");
      value = first == std::string::npos ? std::string() : value.substr(first, last - first + 1);
      t->responseHeaders[Lower(line.substr(0, colon))] = value;
    }
    return size * count;
  }

  static int OnProgress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t) {
    auto* t = static_cast<Transfer*>(user);
    // The total is 0 while the size is unknown, and progress then stays as it was until Finish
    // sets it to 1. With 25 of 100 bytes it becomes 0.25.
    if (total > 0) t->request->Progress(static_cast<double>(now) / static_cast<double>(total));
    // Any other value would make libcurl abort the transfer.
    return 0;
  }

  CURLM* multi_ = nullptr;
  std::unordered_map<CURL*, Transfer> transfers_;
  std::vector<std::pair<std::shared_ptr<WebRequest>, std::string>> pendingFailures_;
  std::vector<std::shared_ptr<WebRequest>> files_;  // file:// requests, answered on the next poll
};

struct WebState {
  std::string caFile;
  std::int64_t maxReceiveSpeed = 0;
  std::shared_ptr<WebTransport> transport;
};

// Built at the first call, so static objects elsewhere can use it during their own start-up.
WebState& State() {
  static WebState state;
  return state;
}

}  // namespace

// The defaults are copied here, so changing them later does not affect requests that already
// exist.
WebRequest::WebRequest(std::string method, std::string url)
    : method_(std::move(method)),
      url_(std::move(url)),
      caFile_(State().caFile),
      maxReceiveSpeed_(State().maxReceiveSpeed) {}

void WebRequest::SetDefaultMaxReceiveSpeed(std::int64_t bytesPerSecond) {
  // A negative speed becomes 0, which means no limit.
  State().maxReceiveSpeed = std::max<std::int64_t>(0, bytesPerSecond);
}

std::shared_ptr<WebRequest> WebRequest::Get(std::string url) {
  return std::make_shared<WebRequest>("GET", std::move(url));
}

std::shared_ptr<WebRequest> WebRequest::Post(std::string url, std::string body,
                                             std::map<std::string, std::string> headers) {
  auto request = std::make_shared<WebRequest>("POST", std::move(url));
  request->body_ = std::move(body);
  // Goes through the same checks as a direct call, so a bad header makes Post throw.
  for (auto& [name, value] : headers) request->SetRequestHeader(name, value);
  return request;
}

void WebRequest::SetCaFile(std::string path) {
  State().caFile = std::move(path);
}
const std::string& WebRequest::DefaultCaFile() {
  return State().caFile;
}

void WebRequest::SetTransport(std::shared_ptr<WebTransport> transport) {
  State().transport = std::move(transport);
}

// Creates the libcurl transport on first use, or again after SetTransport(null). Creating it does
// not load libcurl yet.
WebTransport& WebRequest::Transport() {
  auto& s = State();
  if (!s.transport) s.transport = std::make_shared<CurlTransport>();
  return *s.transport;
}

void WebRequest::PollTransport() {
  // Keep the transport alive through the poll even if a finished request's owner replaces it.
  auto transport = State().transport;
  if (transport) transport->Poll();
}

std::size_t WebRequest::InFlight() {
  auto& s = State();
  // Asks without creating a transport: when there is none, nothing can have been sent through it.
  return s.transport ? s.transport->InFlight() : 0;
}

bool WebRequest::WaitForActivity(int timeoutMs) {
  auto transport = State().transport;
  return transport && transport->Wait(timeoutMs);
}

void WebRequest::SetRequestHeader(const std::string& name, const std::string& value) {
  // A header name or value with a line break would let one header smuggle in others.
  auto unsafe = [](const std::string& s) {
    return std::any_of(s.begin(), s.end(), [](char c) { return c == '\r' || c == '\n' || c == 0; });
  };
  if (name.empty() || unsafe(name) || unsafe(value) || name.find(':') != std::string::npos)
    throw std::invalid_argument("WebRequest: bad header \"" + name + "\"");
  // The transport reads the headers during Send, so a later change would have no effect.
  if (sent_) throw std::logic_error("WebRequest: header set after Send");
  headers_[name] = value;
}

// A request is good for one use. shared_from_this needs an owning shared_ptr, which Get and Post
// provide; a request on the stack would throw here. Timeouts, CA file and download file must be
// set before this, because the libcurl transport reads them in Start.
void WebRequest::Send() {
  if (sent_) throw std::logic_error("WebRequest: " + url_ + " sent twice");
  sent_ = true;
  Transport().Start(shared_from_this());
}

void WebRequest::Abort() {
  if (!sent_ || isDone()) return;
  // The transport lets go first, so that it has no further data to deliver once the request is
  // marked as done.
  Transport().Abort(*this);
  WebResponse r;
  r.result = WebResult::ConnectionError;
  r.error = "aborted";
  Finish(std::move(r));
}

void WebRequest::Progress(double fraction) {
  // A late report must not pull the progress back from the 1 that Finish set.
  if (isDone()) return;
  progress_ = std::clamp(fraction, 0.0, 1.0);
}

// The first call wins and later ones are ignored, which is what lets an aborted request keep its
// "aborted" result.
void WebRequest::Finish(WebResponse response) {
  if (isDone()) return;
  // InProgress would leave isDone() false, and a task waiting on the request would never wake.
  result_ = response.result == WebResult::InProgress ? WebResult::ConnectionError : response.result;
  // Lets a transport give just the status code: a scripted 404 with the default Success becomes a
  // ProtocolError with the text "HTTP/1.1 404".
  if (result_ == WebResult::Success && response.responseCode >= 400)
    result_ = WebResult::ProtocolError;
  responseCode_ = response.responseCode;
  error_ = std::move(response.error);
  if (result_ == WebResult::ProtocolError && error_.empty())
    error_ = "HTTP/1.1 " + std::to_string(responseCode_);
  responseHeaders_ = std::move(response.headers);
  progress_ = 1;
  if (downloadFile_.empty()) {
    // The libcurl transport has already counted the bytes through Received; the scripted one has
    // not, so the body size stands in.
    if (downloadedBytes_ == 0) downloadedBytes_ = response.body.size();
    download_.data_ = std::move(response.body);
  } else if (!response.body.empty()) {
    // A transport that hands over the whole body at the end (the scripted one): write it now.
    std::FILE* f = std::fopen(downloadFile_.c_str(), "wb");
    bool ok =
        f && std::fwrite(response.body.data(), 1, response.body.size(), f) == response.body.size();
    if (f && std::fclose(f) != 0) ok = false;
    downloadedBytes_ = response.body.size();
    // A failed write replaces only a success; an earlier error says more about why the request
    // ended.
    if (!ok && result_ == WebResult::Success) {
      result_ = WebResult::ConnectionError;
      error_ = "cannot write " + downloadFile_;
    }
  }
}

// Gives -1 until the request is done, because the headers are copied over in Finish. "120" gives
// 120; "12x" gives -1 because only 2 of its 3 characters were read; text that is no number or
// overflows makes stoll throw and also gives -1.
std::int64_t WebRequest::expectedLength() const {
  auto it = responseHeaders_.find("content-length");
  if (it == responseHeaders_.end()) return -1;
  try {
    std::size_t used = 0;
    long long n = std::stoll(it->second, &used);
    return used == it->second.size() && n >= 0 ? n : -1;
  } catch (const std::exception&) {
    return -1;
  }
}

WaitAwaiter WebRequest::operator co_await() const {
  // The captured pointer keeps the request alive while the task waits, even if the caller drops
  // its own.
  auto self = shared_from_this();
  return Until([self] { return self->isDone(); });
}

// A delay below 1 is raised to 1, so the answer comes on the next poll at the earliest.
ScriptedWebTransport::ScriptedWebTransport(Handler handler, int delayFrames)
    : handler_(std::move(handler)), delayFrames_(std::max(1, delayFrames)) {}

void ScriptedWebTransport::Start(const std::shared_ptr<WebRequest>& request) {
  // Recorded before the handler runs, so requests it leaves unanswered are listed too.
  sent_.push_back({request->method(), request->url(), request->body(), request->requestHeaders()});
  WebResponse response;
  response.responseCode = 200;
  // The handler fills in a response preset to status 200. When it returns false, or there is no
  // handler, that response is dropped and the request waits for Reply.
  if (handler_ && handler_(*request, response))
    pending_.push_back({request, std::move(response), delayFrames_});
  else
    held_.push_back(request);
}

void ScriptedWebTransport::Abort(WebRequest& request) {
  std::erase_if(pending_, [&](const Pending& p) { return p.request.get() == &request; });
  std::erase_if(held_, [&](const std::shared_ptr<WebRequest>& r) { return r.get() == &request; });
}

void ScriptedWebTransport::Poll() {
  std::vector<Pending> due;
  for (auto it = pending_.begin(); it != pending_.end();) {
    // Counts down before testing: a delay of 3 goes to 2, 1, 0 and is delivered on the third poll.
    if (--it->framesLeft <= 0) {
      due.push_back(std::move(*it));
      it = pending_.erase(it);
    } else {
      ++it;
    }
  }
  // Finished after the loop, so pending_ is not being walked at that moment; answers due together
  // keep the order in which they were queued.
  for (auto& p : due) p.request->Finish(std::move(p.response));
}

bool ScriptedWebTransport::Reply(WebResponse response) {
  if (held_.empty()) return false;
  auto request = held_.front();
  held_.erase(held_.begin());
  // One frame left means that the next Poll delivers it, whatever delay the transport was given.
  pending_.push_back({request, std::move(response), 1});
  return true;
}

}  // namespace engine
