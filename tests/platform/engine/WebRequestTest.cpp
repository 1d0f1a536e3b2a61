// Web requests through libcurl against a loopback HTTP server run by the test, and file:// reads.
#include <arpa/inet.h>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// One request as the server read it; headers holds the whole head, request line included.
struct SeenRequest {
  std::string method, path, headers, body;
};

// A one-connection-at-a-time HTTP/1.1 server on a free loopback port.
class LoopbackServer {
 public:
  // Binding to port 0 gets a free port, which getsockname reads back for Url. The socket already
  // listens when the thread starts, so a request sent right after construction is queued and not
  // refused.
  LoopbackServer() {
    listener_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    socklen_t len = sizeof addr;
    getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    listen(listener_, 8);
    thread_ = std::thread([this] { Serve(); });
  }
  // Shutdown wakes the thread blocked in accept, which then returns an error and ends Serve. The
  // join must finish before the mutex and the list it uses are destroyed.
  ~LoopbackServer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
  }
  std::string Url(const std::string& path) const {
    return "http://127.0.0.1:" + std::to_string(port_) + path;
  }
  // Returns a copy made under the lock, because the server thread may be adding to the list at the
  // same time.
  std::vector<SeenRequest> Seen() {
    std::lock_guard lock(mutex_);
    return seen_;
  }

 private:
  void Serve() {
    for (;;) {
      int c = accept(listener_, nullptr, nullptr);
      if (c < 0) return;
      Handle(c);
      close(c);
    }
  }
  // Reads one request, records it and answers by path. A peer that closes before the head or the
  // announced body is complete gets no answer and leaves no record.
  void Handle(int c) {
    std::string data;
    char buf[4096];
    size_t headerEnd;
    while ((headerEnd = data.find("\r\n\r\n")) == std::string::npos) {
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      data.append(buf, static_cast<size_t>(n));
    }
    SeenRequest r;
    std::string head = data.substr(0, headerEnd);
    // For "GET /hello HTTP/1.1" the first space is at 3, so the method is "GET" and the path
    // starts at 4. The next space is at 10, which gives the six characters "/hello".
    r.method = head.substr(0, head.find(' '));
    auto pathStart = head.find(' ') + 1;
    r.path = head.substr(pathStart, head.find(' ', pathStart) - pathStart);
    r.headers = head;
    size_t length = 0;
    auto cl = head.find("Content-Length: ");
    // 16 is the length of "Content-Length: ". The number ends at the carriage return, where stoul
    // stops. Without the header the length stays 0 and no body is awaited.
    if (cl != std::string::npos) length = std::stoul(head.substr(cl + 16));
    // The last read of the head may already have brought part of the body, so the loop below
    // fetches just the rest.
    r.body = data.substr(headerEnd + 4);
    while (r.body.size() < length) {
      ssize_t n = recv(c, buf, sizeof buf, 0);
      if (n <= 0) return;
      r.body.append(buf, static_cast<size_t>(n));
    }
    {
      // Recorded before the reply is sent, so a test that has its answer is sure to find the
      // request in Seen.
      std::lock_guard lock(mutex_);
      seen_.push_back(r);
    }
    std::string status = "200 OK";
    std::string body;
    if (r.path == "/hello")
      body = std::string(100000, 'h');
    else if (r.path == "/echo")
      body = "echo:" + r.body;
    else {
      status = "404 Not Found";
      body = "not here";
    }
    // This path has also gone through the 404 branch above, but its own reply is sent instead: 400
    // bytes where 1000 were announced.
    if (r.path == "/short") {
      // Announces more than it sends, then hangs up.
      std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" +
                          std::string(400, 's');
      // MSG_NOSIGNAL turns a write to a closed connection into an error; otherwise SIGPIPE could
      // end the whole test process.
      send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
      return;
    }
    // Every reply announces the close because Serve closes the socket after one request, so the
    // client must not try to reuse it.
    std::string reply = "HTTP/1.1 " + status +
                        "\r\nContent-Length: " + std::to_string(body.size()) +
                        "\r\nX-Served-By: loopback\r\nConnection: close\r\n\r\n" + body;
    send(c, reply.data(), reply.size(), MSG_NOSIGNAL);
  }

  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
  // Guards seen_, which the server thread and the test thread share.
  std::mutex mutex_;
  std::vector<SeenRequest> seen_;
};

// The transport is a static setting, and a test may leave a scripted one in place, so SetUp
// removes it before each test.
struct WebRequestTest : ::testing::Test {
  void SetUp() override {
    Runtime::Reset();
    WebRequest::SetTransport(nullptr);
  }
  void TearDown() override { Runtime::Reset(); }

  // Runs frames until the request is done. The bound on real time only keeps a broken build
  // from hanging; the test asserts on the outcome, never on how long it took.
  static void RunUntilDone(const std::shared_ptr<WebRequest>& r) {
    auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!r->isDone() && std::chrono::steady_clock::now() < giveUp) {
      WebRequest::WaitForActivity(50);
      Runtime::Get().Step(1.0 / 30);
    }
    // A fatal assertion leaves just this function, so after a timeout the calling test still goes
    // on to its own checks.
    ASSERT_TRUE(r->isDone()) << r->url();
  }
};

// Finds a port that refuses connections by letting the system pick a free one and giving it up
// again.
int RefusedPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  close(s);  // bound once, never listening: connections are refused
  return ntohs(addr.sin_port);
}

}  // namespace

TEST_F(WebRequestTest, ResultsTellConnectionErrorsFromStatusesFromSuccess) {
  LoopbackServer server;
  struct Case {
    std::string url;
    WebResult result;
    long code;
    std::string body;
  };
  // The three outcomes are told apart by where the exchange ends: a 200 is a success, a 404 is a
  // protocol error that still delivers its code and body, and a refused connection has code 0 and
  // no body. The 100000-byte body is larger than a single small read.
  const Case cases[] = {
      {server.Url("/hello"), WebResult::Success, 200, std::string(100000, 'h')},
      {server.Url("/missing"), WebResult::ProtocolError, 404, "not here"},
      {"http://127.0.0.1:" + std::to_string(RefusedPort()) + "/", WebResult::ConnectionError, 0,
       ""},
  };
  for (const Case& c : cases) {
    auto r = WebRequest::Get(c.url);
    r->Send();
    EXPECT_FALSE(r->isDone()) << "answers arrive on a later frame";
    RunUntilDone(r);
    EXPECT_EQ(r->result(), c.result) << c.url << ": " << r->error();
    EXPECT_EQ(r->responseCode(), c.code) << c.url;
    EXPECT_EQ(r->downloadHandler().text(), c.body) << c.url;
    EXPECT_EQ(r->downloadProgress(), 1.0);
    // The error text is empty exactly when the request succeeded, so a 404 must carry one as well.
    EXPECT_EQ(r->error().empty(), c.result == WebResult::Success) << r->error();
  }
  auto hello = server.Seen().front();
  EXPECT_EQ(hello.method, "GET");
}

TEST_F(WebRequestTest, PostSendsBodyAndHeadersAsGiven) {
  LoopbackServer server;
  // The literal is split because a hex escape takes in every hex digit after it, and "abc" would
  // be read as part of \xa3. The explicit length, 2 + 3 + 2 = 7, keeps the NUL and the byte after
  // it; without it the string would end after five bytes.
  std::string body(
      "\x92\xa3"
      "abc\x00\xff",
      7);  // binary, with a NUL
  auto r = WebRequest::Post(server.Url("/echo"), body,
                            {{"Content-Type", "application/x-msgpack"}, {"X-Token", "t-1"}});
  r->Send();
  RunUntilDone(r);
  ASSERT_EQ(r->result(), WebResult::Success) << r->error();
  EXPECT_EQ(r->downloadHandler().text(), "echo:" + body);
  // The server sends "X-Served-By"; response header names are looked up in lower case.
  EXPECT_EQ(r->responseHeaders().at("x-served-by"), "loopback");
  auto seen = server.Seen().at(0);
  EXPECT_EQ(seen.method, "POST");
  EXPECT_EQ(seen.path, "/echo");
  EXPECT_EQ(seen.body, body);
  EXPECT_NE(seen.headers.find("Content-Type: application/x-msgpack"), std::string::npos);
  EXPECT_NE(seen.headers.find("X-Token: t-1"), std::string::npos);
  // An Expect header would make the client wait for an interim 100 response, which the loopback
  // server does not send.
  EXPECT_EQ(seen.headers.find("Expect:"), std::string::npos);
}

TEST_F(WebRequestTest, HeadersThatWouldSplitTheRequestAreRefused) {
  // No server is needed, since the request is not sent. A line break in the value or a colon in
  // the name would change how the header line is parsed, so both throw when set and leave the
  // header map empty.
  auto r = WebRequest::Get("http://127.0.0.1/");
  EXPECT_THROW(r->SetRequestHeader("X-A", "v\r\nX-Injected: 1"), std::invalid_argument);
  EXPECT_THROW(r->SetRequestHeader("X-A: b", "v"), std::invalid_argument);
  EXPECT_TRUE(r->requestHeaders().empty());
}

TEST_F(WebRequestTest, FileUrlsReadTheAssetFolder) {
  char tmpl[] = "/tmp/ovisel-assets-XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  fs::create_directories(dir / "UI");
  std::ofstream(dir / "UI" / "files.txt") << "Common,Login";
  // The space must survive the way from relative path to URL and back to a file name.
  std::ofstream(dir / "UI" / "name with space.txt") << "spaced";
  Paths::SetAssetDir(dir.string());
  struct Case {
    std::string rel;
    WebResult result;
    std::string body;
  };
  // A missing file and a folder both count as connection errors. The response code is 0 even on
  // success, because no HTTP status is involved.
  for (const Case& c : {Case{"UI/files.txt", WebResult::Success, "Common,Login"},
                        Case{"UI/name with space.txt", WebResult::Success, "spaced"},
                        Case{"UI/absent.txt", WebResult::ConnectionError, ""},
                        Case{"UI", WebResult::ConnectionError, ""}}) {
    auto r = WebRequest::Get(Paths::AssetUrl(c.rel));
    r->Send();
    RunUntilDone(r);
    EXPECT_EQ(r->result(), c.result) << c.rel << ": " << r->error();
    EXPECT_EQ(r->downloadHandler().text(), c.body) << c.rel;
    EXPECT_EQ(r->responseCode(), 0) << c.rel;
  }
  // Into a file, and from an address with another host, which is not a local file.
  auto saved = WebRequest::Get(Paths::AssetUrl("UI/files.txt"));
  saved->SetDownloadFile((dir / "copy.txt").string());
  saved->Send();
  RunUntilDone(saved);
  EXPECT_EQ(saved->result(), WebResult::Success);
  // "Common,Login" is 6 + 1 + 5 = 12 bytes.
  EXPECT_EQ(saved->downloadedBytes(), 12u);
  std::ifstream copy(dir / "copy.txt");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(copy), {}), "Common,Login");
  // The folder path begins with a slash, so "elsewhere" is read as the host of the URL. The file
  // does exist locally, so the failure can come only from that host.
  auto remote = WebRequest::Get("file://elsewhere" + dir.string() + "/UI/files.txt");
  remote->Send();
  RunUntilDone(remote);
  EXPECT_EQ(remote->result(), WebResult::ConnectionError);
  // Reading files never loads the network library.
  EXPECT_EQ(dlopen("libcurl.so.4", RTLD_NOW | RTLD_NOLOAD), nullptr);
  // A path that climbs out of the asset folder and an absolute one are both refused while the URL
  // is being built, before there is a request.
  EXPECT_THROW(Paths::AssetUrl("../etc/passwd"), std::invalid_argument);
  EXPECT_THROW(Paths::AssetUrl("/etc/passwd"), std::invalid_argument);
  fs::remove_all(dir);
}

TEST_F(WebRequestTest, TaskAwaitsTheRequestThroughAScriptedTransport) {
  // The handler fills in the answer and returns true, or returns false to leave the request
  // pending until Reply. The 3 is the number of polls before an answer is delivered.
  auto transport = std::make_shared<ScriptedWebTransport>(
      [](const WebRequest& r, WebResponse& out) {
        if (r.url().ends_with("/slow")) return false;  // answered later by hand
        out.body.assign(r.body().begin(), r.body().end());
        return true;
      },
      3);
  WebRequest::SetTransport(transport);
  std::vector<std::string> log;
  // The body runs at once up to its first co_await, so the quick request is already sent when the
  // frames below begin.
  Runtime::Get().StartTask([](std::vector<std::string>* log) -> Task {
    auto quick = WebRequest::Post("https://server/quick", "ping");
    quick->Send();
    co_await quick;
    log->push_back(quick->downloadHandler().text());
    auto slow = WebRequest::Get("https://server/slow");
    slow->Send();
    co_await slow;
    log->push_back(std::to_string(slow->responseCode()));
  }(&log));
  for (int i = 0; i < 2; ++i) Runtime::Get().Step(0.1);
  EXPECT_TRUE(log.empty());
  Runtime::Get().Step(0.1);  // the third poll delivers; the task phase of that frame resumes
  EXPECT_EQ(log, std::vector<std::string>{"ping"});
  // The slow request stays unanswered however many frames pass, beyond the three polls that were
  // enough for the quick one.
  for (int i = 0; i < 5; ++i) Runtime::Get().Step(0.1);
  EXPECT_EQ(log.size(), 1u);
  WebResponse late;
  late.responseCode = 503;
  // Reply returns true here because the slow request is still pending. The answer reaches the task
  // on the next frame, where it logs the code 503.
  ASSERT_TRUE(transport->Reply(late));
  Runtime::Get().Step(0.1);
  EXPECT_EQ(log, (std::vector<std::string>{"ping", "503"}));
  ASSERT_EQ(transport->sent().size(), 2u);
  EXPECT_EQ(transport->sent()[0].method, "POST");
  WebRequest::SetTransport(nullptr);
}

TEST_F(WebRequestTest, DownloadsIntoAFileAsTheBodyArrives) {
  LoopbackServer server;
  fs::path dir = fs::temp_directory_path() / ("ovisel-dl-" + std::to_string(getpid()));
  fs::create_directories(dir);
  struct Case {
    std::string path;
    fs::path file;
    WebResult result;
    std::uint64_t bytes;
    std::int64_t announced;
  };
  // The short reply fails but still reports the 400 bytes that came and the 1000 announced. In the
  // last case the folder for the file does not exist, so nothing is stored and the expected length
  // stays at -1, meaning unknown.
  for (const Case& c :
       {Case{"/hello", dir / "hello.bin", WebResult::Success, 100000, 100000},
        Case{"/short", dir / "short.bin", WebResult::ConnectionError, 400, 1000},
        Case{"/hello", dir / "missing" / "x.bin", WebResult::ConnectionError, 0, -1}}) {
    SCOPED_TRACE(c.path + " -> " + c.file.string());
    auto r = WebRequest::Get(server.Url(c.path));
    r->SetDownloadFile(c.file.string());
    r->Send();
    RunUntilDone(r);
    EXPECT_EQ(r->result(), c.result) << r->error();
    EXPECT_EQ(r->downloadedBytes(), c.bytes);
    EXPECT_EQ(r->expectedLength(), c.announced);
    // The body goes to the file, so the in-memory handler stays empty, also when the download
    // fails.
    EXPECT_TRUE(r->downloadHandler().data().empty());
    if (c.result == WebResult::Success) {
      EXPECT_EQ(fs::file_size(c.file), c.bytes);
    }
  }
  // A transport that answers in one piece writes the file at the end.
  WebRequest::SetTransport(
      std::make_shared<ScriptedWebTransport>([](const WebRequest&, WebResponse& a) {
        a.body.assign(7, 'x');
        // The expected length comes from this header, under its lower-case name, and matches the
        // seven bytes of the body.
        a.headers["content-length"] = "7";
        return true;
      }));
  auto r = WebRequest::Get("https://example.invalid/a.mp4");
  r->SetDownloadFile((dir / "scripted.bin").string());
  r->Send();
  // One frame is enough here because the transport was made without a poll count.
  Runtime::Get().Step(1.0 / 30);
  ASSERT_EQ(r->result(), WebResult::Success);
  EXPECT_EQ(fs::file_size(dir / "scripted.bin"), 7u);
  EXPECT_EQ(r->downloadedBytes(), 7u);
  EXPECT_EQ(r->expectedLength(), 7);
  fs::remove_all(dir);
}
