// A small blocking HTTP(S) client for the server tests: one keep-alive connection, TLS verified
// against the development CA.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace servertest {

struct Response {
  int status = 0;  // 0 when the connection closed without an answer
  std::string body;
  std::map<std::string, std::string> headers;
  bool keepAlive = false;
};

class TestClient {
 public:
  // tls = false for the plain-HTTP web site.
  TestClient(int port, std::string caFile, bool tls = true);
  ~TestClient();
  TestClient(TestClient&&) noexcept;

  Response Request(const std::string& method, const std::string& target, const std::string& body,
                   const std::map<std::string, std::string>& headers = {});
  Response Post(const std::string& path, const std::vector<std::uint8_t>& body,
                const std::string& contentType = "application/x-msgpack");
  Response Get(const std::string& target, const std::map<std::string, std::string>& headers = {});

  // Sends raw bytes after connecting and returns whatever arrives until the server closes.
  std::string Raw(const std::string& bytes);
  // Connections from now on leave from this local address (e.g. "127.0.0.5"), as another
  // client's would.
  void SetSource(const std::string& address);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A plain-HTTP listener on a free loopback port that answers one request with `status` and
// keeps what it received (a stand-in SMS gateway).
class OneShotHttpServer {
 public:
  explicit OneShotHttpServer(int status);
  ~OneShotHttpServer();
  int Port() const;
  // Waits for the request to have been answered.
  void Wait();
  std::string method, target, body;
  std::map<std::string, std::string> headers;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace servertest
