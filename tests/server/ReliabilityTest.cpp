// Faults the server must ride out: a stop with clients that do not answer, a log that must not
// grow, a hashing child that dies, descriptors running out, floods of connections, requests
// framed to smuggle another, and TLS clients that offer only weak suites.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "ServerHarness.h"
#include "engine/Log.h"
#include "server/DataFolder.h"
#include "server/PasswordHasher.h"

namespace servertest {
namespace {

namespace beast = boost::beast;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// A TLS connection that the test drives by hand: it can stay silent, offer chosen suites, or
// never answer the server's close alert.
struct RawTls {
  net::io_context ioc;
  ssl::context ctx{ssl::context::tls_client};
  std::optional<beast::ssl_stream<tcp::socket>> stream;

  // Returns the handshake's error (empty on success).
  beast::error_code Connect(int port, const std::string& caFile, const char* ciphers = nullptr) {
    ctx.load_verify_file(caFile);
    ctx.set_verify_mode(ssl::verify_peer);
    if (ciphers) {
      SSL_CTX_set_max_proto_version(ctx.native_handle(), TLS1_2_VERSION);
      SSL_CTX_set_cipher_list(ctx.native_handle(), ciphers);
    }
    stream.emplace(ioc, ctx);
    beast::error_code ec;
    stream->next_layer().connect(
        tcp::endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)), ec);
    if (ec) return ec;
    stream->handshake(ssl::stream_base::client, ec);
    return ec;
  }
};

// True when the server closes a plain connection to `port` without answering (read ends).
bool ClosedAtOnce(tcp::socket& socket) {
  socket.non_blocking(false);
  timeval timeout{2, 0};
  setsockopt(socket.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  char byte;
  beast::error_code ec;
  socket.read_some(net::buffer(&byte, 1), ec);
  return ec == net::error::eof || ec == net::error::connection_reset;
}

// A stop with TLS clients that never answer the close alert, one in the middle of a request,
// ends within the grace time and leaves nothing behind that a late handler could touch.
TEST(ServerStop, ClientsThatNeverAnswerDoNotHoldTheStop) {
  HarnessOptions options;
  options.tune = [](server::NetConfig& net) { net.shutdownGraceSeconds = 2; };
  auto h = std::make_unique<ServerHarness>(options);
  std::vector<std::unique_ptr<RawTls>> silent;
  for (int i = 0; i < 3; ++i) {
    silent.push_back(std::make_unique<RawTls>());
    ASSERT_FALSE(silent.back()->Connect(h->server->AccountPort(), h->caFile));
  }
  // Half a request: the server waits for the rest of its header.
  net::write(*silent.back()->stream, net::buffer(std::string("POST /api/user/heart HTTP/1.1\r\n")));
  const auto start = Clock::now();
  h->server->Shutdown();
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(5));
  h.reset();  // a session destroyed after the server's own state would crash here
}

// Writes with readers always active: the log is copied back and restarted, so it stays a few
// megabytes however many writes there are.
TEST(ServerSqlite, TheLogStaysSmallUnderWritesAndReads) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("ovisel-wal-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const auto file = dir / "accounts.db";
  {
    auto db = server::OpenSqlite(file.string(), 3);
    db->Migrate();
    db->Transact("", [](server::DbTransaction& tx) {
      tx.Exec(
          "INSERT INTO accounts (phone, password_hash, created_at) VALUES ('13800000000', "
          "'h', 0)",
          {});
    });
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r) {
      readers.emplace_back([&] {
        while (!done) {
          std::this_thread::yield();
          db->Read([](server::DbTransaction& tx) {
            tx.Query(
                "SELECT at FROM rate_events WHERE kind = 'check' AND subject = '10.0.0.1' ORDER "
                "BY at DESC LIMIT 1",
                {});
            tx.Query("SELECT id FROM accounts WHERE phone = '13800000000'", {});
          });
        }
      });
    }
    std::uintmax_t largest = 0;
    for (int i = 0; i < 50000; ++i) {
      db->Run([&](server::DbTransaction& tx) {
        tx.Exec("INSERT INTO rate_events (kind, subject, at) VALUES ('check', ?, ?)",
                {"10.0.0." + std::to_string(i % 250), std::int64_t{i}});
      });
      if (i % 500 == 0) {
        std::error_code ec;
        largest = std::max(largest, std::filesystem::file_size(dir / "accounts.db-wal", ec));
      }
    }
    done = true;
    for (auto& t : readers) t.join();
    EXPECT_LT(largest, 8u << 20) << "largest log: " << largest;
    RecordProperty("largest_log_bytes", std::to_string(largest));
  }
  // Closed: everything is in the database file and the log is gone.
  EXPECT_FALSE(std::filesystem::exists(dir / "accounts.db-wal"));
  std::filesystem::remove_all(dir);
}

// A hashing child killed (as the out-of-memory killer would) is replaced: the call in flight is
// retried once, the health check finds and replaces a dead child too, and it is logged.
TEST(ServerPasswords, ADeadHashingChildIsReplaced) {
  server::crypto::Init();
  engine::Log::StartCapture();
  auto hasher = server::HashProcess::Start(2);
  const auto limits = server::crypto::HashLimits::Minimal();
  const std::string hash = hasher->Hash("secret", limits);
  const int first = hasher->ChildPid();
  ASSERT_GT(first, 0);
  ::kill(first, SIGKILL);
  EXPECT_TRUE(hasher->Verify(hash, "secret"));  // the retry on a new child
  const int second = hasher->ChildPid();
  EXPECT_NE(second, first);
  EXPECT_TRUE(
      engine::Log::Contains("password hashing process " + std::to_string(first) + " ended"));
  ::kill(second, SIGKILL);
  for (int i = 0; i < 100 && ::kill(second, 0) == 0 && ::waitpid(second, nullptr, WNOHANG) == 0;
       ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // The child may have been reaped by the loop above; either way the check replaces it.
  EXPECT_EQ(hasher->Problem(), "");
  EXPECT_NE(hasher->ChildPid(), second);
  EXPECT_FALSE(hasher->Verify(hash, "wrong"));
  engine::Log::StopCapture();
}

// Hashing yields to the network threads but is never starved: with its one core kept busy by
// two threads of normal priority, a hash at the production limits still finishes (in 3-4 s on
// a quiet machine; one that ran only on time nothing else wants, under SCHED_IDLE, had not
// finished after 200).
TEST(ServerPasswords, HashesFinishWhileOtherWorkKeepsTheirCoreBusy) {
  server::crypto::Init();
  cpu_set_t before;
  ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
  int core = 0;
  while (!CPU_ISSET(core, &before)) ++core;
  cpu_set_t one;
  CPU_ZERO(&one);
  CPU_SET(core, &one);
  ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);  // the child and the spinners inherit it
  auto hasher = server::HashProcess::Start(1);
  std::atomic<bool> stop{false};
  std::vector<std::thread> busy;
  for (int i = 0; i < 2; ++i) {
    busy.emplace_back([&] {
      while (!stop.load(std::memory_order_relaxed)) {
      }
    });
  }
  const auto start = std::chrono::steady_clock::now();
  const std::string hash = hasher->Hash("secret", server::crypto::HashLimits::Interactive());
  const auto took = std::chrono::steady_clock::now() - start;
  stop = true;
  for (auto& t : busy) t.join();
  sched_setaffinity(0, sizeof before, &before);
  EXPECT_TRUE(server::crypto::VerifyPassword(hash, "secret"));
  EXPECT_LT(took, std::chrono::seconds(60));
  RecordProperty(
      "hash_ms",
      std::to_string(std::chrono::duration_cast<std::chrono::milliseconds>(took).count()));
}

// GET /health answers 200 while the server can serve, 503 with the reason when the database
// cannot be reached; other methods are refused.
TEST(ServerHealth, ReportsTheDatabaseAndRequestsAreAnsweredUnavailable) {
  ServerHarness h(HarnessOptions{});
  auto c = h.Client();
  auto ok = c.Get("/health");
  EXPECT_EQ(ok.status, 200);
  EXPECT_EQ(ok.body, "ok\n");
  h.db->down = true;
  auto down = c.Get("/health");
  EXPECT_EQ(down.status, 503);
  EXPECT_NE(down.body.find("database: could not connect"), std::string::npos) << down.body;
  // Requests meanwhile are answered 503, which the application counts as unanswered (a
  // heartbeat's tolerance rides over it) rather than as a refusal that would log the user out.
  for (auto [path, body] :
       {std::pair{
            wire::kPathHeartBeat,
            wire::EncodeRequest(wire::PingPongSend{"1", std::string(64, 'a')}, wire::kDefaultMask)},
        std::pair{wire::kPathGetPhoneSmsCode,
                  wire::EncodeRequest(wire::GetVerificationCodeSend{"13800138000", 1},
                                      wire::kDefaultMask)}}) {
    auto res = c.Post(std::string(path), body);
    EXPECT_EQ(res.status, 503) << path;
    EXPECT_EQ(res.headers["Retry-After"], "1") << path;
  }
  h.db->down = false;
  EXPECT_EQ(c.Get("/health").status, 200);
  EXPECT_EQ(c.Request("POST", "/health", "").status, 405);
}

// A Transfer-Encoding that does not end in a single "chunked", or that comes with a
// Content-Length, is answered 400 and the connection closed: the body is never read as a
// second request.
TEST(ServerFraming, AmbiguousBodiesAreRefused) {
  HarnessOptions options;
  options.tune = [](server::NetConfig& net) { net.headerTimeoutSeconds = 2; };
  ServerHarness h(options);
  auto c = h.Client();
  const std::string smuggled = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
  const struct {
    const char* name;
    std::string fields;
  } forms[] = {
      {"unknown coding", "Transfer-Encoding: xchunked\r\nContent-Length: " +
                             std::to_string(smuggled.size()) + "\r\n"},
      {"gzip with a length",
       "Transfer-Encoding: gzip\r\nContent-Length: " + std::to_string(smuggled.size()) + "\r\n"},
      {"chunked not last", "Transfer-Encoding: chunked, identity\r\n"},
      {"chunked with a length",
       "Transfer-Encoding: chunked\r\nContent-Length: " + std::to_string(smuggled.size()) + "\r\n"},
      {"chunked twice", "Transfer-Encoding: chunked\r\nTransfer-Encoding: chunked\r\n"},
      {"gzip alone", "Transfer-Encoding: gzip\r\n"},
  };
  for (const auto& form : forms) {
    const std::string got = c.Raw(
        "POST /api/user/heart HTTP/1.1\r\nHost: x\r\nContent-Type: "
        "application/x-msgpack\r\n" +
        form.fields + "\r\n" + smuggled);
    EXPECT_EQ(got.rfind("HTTP/1.1 400", 0), 0u) << form.name << ": " << got;
    EXPECT_EQ(got.find("HTTP/1.1", 1), std::string::npos) << form.name << ": " << got;
  }
  // A body framed by chunked alone is read as a body.
  const std::string chunked = c.Raw(
      "GET /health HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\nConnection: "
      "close\r\n\r\n3\r\nabc\r\n0\r\n\r\n");
  EXPECT_EQ(chunked.rfind("HTTP/1.1 200", 0), 0u) << chunked;
}

// Connections are capped per address and in total; a trusted proxy carries many clients and is
// held to the total only.
TEST(ServerConnections, CappedPerAddressExceptTrustedProxies) {
  for (bool proxy : {false, true}) {
    HarnessOptions options;
    if (proxy) options.trustedProxies = {"127.0.0.1"};
    options.tune = [](server::NetConfig& net) {
      net.maxConnectionsPerAddress = 3;
      net.maxConnections = 5;
    };
    ServerHarness h(options);
    net::io_context ioc;
    std::vector<std::unique_ptr<tcp::socket>> open;
    const tcp::endpoint web(net::ip::make_address("127.0.0.1"),
                            static_cast<unsigned short>(h.server->WebPort()));
    auto connect = [&] {
      auto s = std::make_unique<tcp::socket>(ioc);
      s->connect(web);
      return s;
    };
    for (int i = 0; i < (proxy ? 5 : 3); ++i) {
      open.push_back(connect());
      // Each is served: the web site answers on it.
      net::write(*open.back(), net::buffer(std::string("GET /nope HTTP/1.1\r\nHost: x\r\n\r\n")));
      char head[12];
      net::read(*open.back(), net::buffer(head));
      EXPECT_EQ(std::string(head, 12), "HTTP/1.1 404") << proxy << i;
    }
    auto refused = connect();
    EXPECT_TRUE(ClosedAtOnce(*refused)) << proxy;
    // One closed makes room for one more.
    open.front().reset();
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto again = connect();
    net::write(*again, net::buffer(std::string("GET /nope HTTP/1.1\r\nHost: x\r\n\r\n")));
    char head[12];
    net::read(*again, net::buffer(head));
    EXPECT_EQ(std::string(head, 12), "HTTP/1.1 404") << proxy;
  }
}

// Out of descriptors, the accept loop waits instead of spinning, says so once, and takes the
// waiting connection when descriptors are back.
TEST(ServerConnections, RunningOutOfDescriptorsPausesAccepting) {
  ServerHarness h(HarnessOptions{});
  engine::Log::StartCapture();
  rlimit old{};
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  // The client's socket is made first; then every descriptor is taken, so the server's accept
  // finds none.
  net::io_context ioc;
  tcp::socket client(ioc);
  client.open(tcp::v4());
  std::vector<int> fillers;
  rlimit low = old;
  low.rlim_cur = 256;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &low), 0);
  for (;;) {
    int fd = ::open("/dev/null", O_RDONLY);
    if (fd < 0) break;
    fillers.push_back(fd);
  }
  client.connect(tcp::endpoint(net::ip::make_address("127.0.0.1"),
                               static_cast<unsigned short>(h.server->WebPort())));
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  std::this_thread::sleep_for(std::chrono::milliseconds(600));
  getrusage(RUSAGE_SELF, &after);
  auto cpu = [](const rusage& u) {
    return std::chrono::seconds(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           std::chrono::microseconds(u.ru_utime.tv_usec + u.ru_stime.tv_usec);
  };
  const auto spent = cpu(after) - cpu(before);
  for (int fd : fillers) ::close(fd);
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_LT(spent, std::chrono::milliseconds(200));
  net::write(client, net::buffer(std::string("GET /nope HTTP/1.1\r\nHost: x\r\n\r\n")));
  char head[12];
  net::read(client, net::buffer(head));
  EXPECT_EQ(std::string(head, 12), "HTTP/1.1 404");
  EXPECT_TRUE(engine::Log::Contains("cannot accept connections"));
  EXPECT_TRUE(engine::Log::Contains("accepting connections again"));
  int lines = 0;
  for (const auto& line : engine::Log::Captured()) {
    lines += line.text.find("cannot accept connections") != std::string::npos;
  }
  EXPECT_EQ(lines, 1);
  engine::Log::StopCapture();
}

// TLS 1.2 offers authenticated encryption only: a client with CBC suites alone is refused (and
// the refusal is logged with its reason); one with an AES-GCM suite is served.
TEST(ServerTls, CbcSuitesAreRefused) {
  ServerHarness h(HarnessOptions{});
  engine::Log::StartCapture();
  RawTls cbc;
  EXPECT_TRUE(cbc.Connect(h.server->AccountPort(), h.caFile,
                          "ECDHE-ECDSA-AES256-SHA:ECDHE-ECDSA-AES128-SHA:ECDHE-ECDSA-AES128-"
                          "SHA256:ECDHE-ECDSA-AES256-SHA384:ECDHE-RSA-AES128-SHA:ECDHE-RSA-AES256-"
                          "SHA"));
  for (int i = 0; i < 100 && !engine::Log::Contains("TLS handshake with 127.0.0.1 failed: "); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(engine::Log::Contains("TLS handshake with 127.0.0.1 failed: "));
  engine::Log::StopCapture();
  RawTls gcm;
  EXPECT_FALSE(gcm.Connect(h.server->AccountPort(), h.caFile,
                           "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256"));
}

// Data folders are the owner's alone: made 0700 with files 0600, and an existing folder and its
// secret files are tightened with a line in the log.
TEST(ServerDataFolder, SecretsAreTheOwnersAlone) {
  const auto dir =
      std::filesystem::temp_directory_path() / ("ovisel-data-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  auto mode = [](const std::filesystem::path& p) {
    struct stat st {};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
  };
  const mode_t old = ::umask(022);
  server::PrepareDataFolder(dir.string());
  EXPECT_EQ(mode(dir), 0700u);
  std::ofstream(dir / "sms-outbox.log") << "x\n";
  EXPECT_EQ(mode(dir / "sms-outbox.log"), 0600u);  // made under the server's mask
  ::umask(022);
  ::chmod(dir.c_str(), 0755);
  for (const char* name : {"accounts.db", "accounts.db-wal", "sms-outbox.log", "server.key"}) {
    std::ofstream(dir / name) << "x";
    ::chmod((dir / name).c_str(), 0644);
  }
  engine::Log::StartCapture();
  server::PrepareDataFolder(dir.string());
  EXPECT_EQ(mode(dir), 0700u);
  for (const char* name : {"accounts.db", "accounts.db-wal", "sms-outbox.log", "server.key"}) {
    EXPECT_EQ(mode(dir / name), 0600u) << name;
    EXPECT_TRUE(engine::Log::Contains((dir / name).string() + ": permissions 644 tightened to 600"))
        << name;
  }
  engine::Log::StopCapture();
  ::umask(old);
  std::filesystem::remove_all(dir);
}

// The real server process: SIGTERM with silent TLS clients connected (one with half a request)
// exits 0 within the grace time and leaves the database checkpointed, with no log file beside it.
TEST(ServerProcess, SigtermWithSilentClientsExitsCleanly) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("ovisel-process-test-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "ovisel-server.toml")
      << "[listen]\naddress = \"127.0.0.1\"\nport = 0\nstorage_port = 0\nweb_port = 0\n"
         "threads = 2\nhash_threads = 1\n";
  int out[2];
  ASSERT_EQ(::pipe(out), 0);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::dup2(out[1], 2);
    ::close(out[0]);
    ::execl(OVISEL_SERVER_BIN, OVISEL_SERVER_BIN, "--dev", "--data", dir.c_str(), nullptr);
    ::_exit(127);
  }
  ::close(out[1]);
  // "listening: accounts N, ..." names the port.
  std::string log;
  int port = 0;
  char chunk[512];
  while (port == 0) {
    const ssize_t n = ::read(out[0], chunk, sizeof chunk);
    if (n <= 0) break;
    log.append(chunk, static_cast<std::size_t>(n));
    const auto at = log.find("listening: accounts ");
    if (at != std::string::npos && log.find(',', at) != std::string::npos) {
      port = std::stoi(log.substr(at + 20));
    }
  }
  ASSERT_GT(port, 0) << log;
  {
    TestClient c(port, (dir / "ca.pem").string());
    auto res = c.Post(
        std::string(wire::kPathGetPhoneSmsCode),
        wire::EncodeRequest(wire::GetVerificationCodeSend{"13800138000", 1}, wire::kDefaultMask));
    EXPECT_EQ(res.status, 200);
  }
  std::vector<std::unique_ptr<RawTls>> silent;
  for (int i = 0; i < 3; ++i) {
    silent.push_back(std::make_unique<RawTls>());
    ASSERT_FALSE(silent.back()->Connect(port, (dir / "ca.pem").string()));
  }
  net::write(*silent.back()->stream, net::buffer(std::string("POST /api/user/heart HTTP/1.1\r\n")));
  const auto start = Clock::now();
  ::kill(pid, SIGTERM);
  int status = -1;
  while (::waitpid(pid, &status, WNOHANG) == 0 && Clock::now() - start < std::chrono::seconds(15)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (Clock::now() - start >= std::chrono::seconds(15)) {
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    ADD_FAILURE() << "still running 15 s after SIGTERM";
  }
  for (ssize_t n; (n = ::read(out[0], chunk, sizeof chunk)) > 0;) {
    log.append(chunk, static_cast<std::size_t>(n));
  }
  ::close(out[0]);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << "\n" << log;
  EXPECT_LT(Clock::now() - start, std::chrono::seconds(11));
  EXPECT_FALSE(std::filesystem::exists(dir / "accounts.db-wal"));
  struct stat st {};
  ::stat(dir.c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ::stat((dir / "sms-outbox.log").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ::stat((dir / "accounts.db").c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace servertest
