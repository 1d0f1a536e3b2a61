#include "TestClient.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <optional>
#include <thread>

namespace servertest {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

// At most one of the two streams is filled, chosen by tls, and none means not connected. The
// streams are declared after the io_context and TLS context they use, so they are destroyed first.
struct TestClient::Impl {
  int port;
  std::string caFile;
  bool tls;
  net::io_context ioc;
  ssl::context ctx{ssl::context::tls_client};
  std::optional<beast::ssl_stream<beast::tcp_stream>> tlsStream;
  std::optional<beast::tcp_stream> plainStream;
  beast::flat_buffer buffer;

  std::string source;

  // Runs between creating the stream and connecting it, since a source address can only be chosen
  // then. Port 0 lets the system pick the port.
  void Bind(beast::tcp_stream& stream) {
    if (source.empty()) return;
    stream.socket().open(tcp::v4());
    stream.socket().bind(tcp::endpoint(net::ip::make_address(source), 0));
  }

  void Connect() {
    tcp::endpoint endpoint(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port));
    // Bytes left over from an earlier connection would be read as the start of the next response.
    buffer.clear();
    if (tls) {
      tlsStream.emplace(ioc, ctx);
      tlsStream->set_verify_callback(ssl::host_name_verification("127.0.0.1"));
      Bind(beast::get_lowest_layer(*tlsStream));
      beast::get_lowest_layer(*tlsStream).connect(endpoint);
      tlsStream->handshake(ssl::stream_base::client);
    } else {
      plainStream.emplace(ioc);
      Bind(*plainStream);
      plainStream->connect(endpoint);
    }
  }

  // Says only that a stream is held; the server may have closed its end already.
  bool Connected() { return tls ? tlsStream.has_value() : plainStream.has_value(); }
  void Drop() {
    tlsStream.reset();
    plainStream.reset();
  }

  template <typename F>
  auto WithStream(F f) {
    if (tls) return f(*tlsStream);
    return f(*plainStream);
  }
};

// Opens no connection yet. The verification settings go into the context before a stream is made
// from it.
TestClient::TestClient(int port, std::string caFile, bool tls) : impl_(std::make_unique<Impl>()) {
  impl_->port = port;
  impl_->caFile = std::move(caFile);
  impl_->tls = tls;
  if (tls) {
    impl_->ctx.load_verify_file(impl_->caFile);
    impl_->ctx.set_verify_mode(ssl::verify_peer);
  }
}

TestClient::~TestClient() = default;

Response TestClient::Request(const std::string& method, const std::string& target,
                             const std::string& body,
                             const std::map<std::string, std::string>& headers) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    // Noted before connecting, because it decides later whether a failure deserves a second try.
    const bool reused = impl_->Connected();
    if (!reused) impl_->Connect();
    http::request<http::string_body> req(http::string_to_verb(method), target, 11);
    req.set(http::field::host, "127.0.0.1");
    for (const auto& [k, v] : headers) req.set(k, v);
    req.body() = body;
    // A POST gets its length header even with an empty body.
    if (!body.empty() || method == "POST") req.prepare_payload();
    Response out;
    bool answered = impl_->WithStream([&](auto& s) {
      beast::error_code ec;
      http::write(s, req, ec);
      // The server may answer and close before it has read all of an oversized body.
      http::response_parser<http::string_body> parser;
      parser.body_limit(64 << 20);
      http::read(s, impl_->buffer, parser, ec);
      if (ec) return false;
      auto res = parser.release();
      out.status = res.result_int();
      out.body = res.body();
      out.keepAlive = res.keep_alive();
      for (const auto& f : res) out.headers[std::string(f.name_string())] = std::string(f.value());
      return true;
    });
    if (answered) {
      if (!out.keepAlive) impl_->Drop();
      return out;
    }
    impl_->Drop();
    // Only a kept-alive connection that the server closed meanwhile is worth a second try.
    if (!reused) break;
  }
  // No answer gives a default Response, while a failure to connect throws.
  return Response{};
}

Response TestClient::Post(const std::string& path, const std::vector<std::uint8_t>& body,
                          const std::string& contentType) {
  return Request("POST", path, std::string(body.begin(), body.end()),
                 {{"Content-Type", contentType}});
}

Response TestClient::Get(const std::string& target,
                         const std::map<std::string, std::string>& headers) {
  return Request("GET", target, "", headers);
}

TestClient::TestClient(TestClient&&) noexcept = default;

// Takes effect at the next connect; an open connection keeps its address.
void TestClient::SetSource(const std::string& address) {
  impl_->source = address;
}

// Reads until the server closes or the read fails, so it blocks as long as the server keeps the
// connection open.
std::string TestClient::Raw(const std::string& bytes) {
  impl_->Drop();
  impl_->Connect();
  std::string received;
  impl_->WithStream([&](auto& s) {
    beast::error_code ec;
    net::write(s, net::buffer(bytes), ec);
    char chunk[4096];
    for (;;) {
      std::size_t n = s.read_some(net::buffer(chunk), ec);
      // Appended before the error check, so bytes delivered along with the end are kept.
      received.append(chunk, n);
      if (ec) break;
    }
    return true;
  });
  impl_->Drop();
  return received;
}

struct OneShotHttpServer::Impl {
  net::io_context ioc;
  // Listens as soon as it is built, so Port is valid and clients can connect before the thread
  // accepts.
  tcp::acceptor acceptor{ioc, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)};
  std::thread thread;
};

OneShotHttpServer::OneShotHttpServer(int status) : impl_(std::make_unique<Impl>()) {
  impl_->thread = std::thread([this, status] {
    beast::error_code ec;
    tcp::socket socket(impl_->ioc);
    impl_->acceptor.accept(socket, ec);
    if (ec) return;
    beast::flat_buffer buffer;
    http::request<http::string_body> req;
    http::read(socket, buffer, req, ec);
    if (ec) return;
    method = std::string(req.method_string());
    target = std::string(req.target());
    body = req.body();
    for (const auto& f : req) headers[std::string(f.name_string())] = std::string(f.value());
    http::response<http::string_body> res(static_cast<http::status>(status), 11);
    res.body() = "ok";
    res.keep_alive(false);
    res.prepare_payload();
    http::write(socket, res, ec);
    socket.shutdown(tcp::socket::shutdown_both, ec);
  });
}

OneShotHttpServer::~OneShotHttpServer() {
  if (impl_->thread.joinable()) {
    // A connection that sends nothing ends the accepting thread if no request came.
    beast::error_code ec;
    net::io_context ioc;
    tcp::socket poke(ioc);
    poke.connect(impl_->acceptor.local_endpoint(), ec);
    poke.close(ec);
  }
  Wait();
}

int OneShotHttpServer::Port() const {
  return impl_->acceptor.local_endpoint().port();
}

// May be called twice: a test waits, and the destructor waits again.
void OneShotHttpServer::Wait() {
  if (impl_->thread.joinable()) impl_->thread.join();
}

}  // namespace servertest
