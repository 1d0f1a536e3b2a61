/*
 * Delivers a verification code by posting a small JSON body to a configured http or https address.
 * The address is taken apart once, when the sender is built, so a malformed one fails at startup
 * rather than at the first code. Send then builds the request, resolves the host and runs connect,
 * optional TLS handshake, write and read on an event loop of its own, blocking the caller until
 * they end. An error at a step or a status outside 2xx becomes an exception.
 */
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <nlohmann/json.hpp>
#include <regex>

#include "server/SmsSender.h"

namespace server {
namespace {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;
namespace ssl = net::ssl;
using tcp = net::ip::tcp;

struct Url {
  bool tls = false;
  std::string host;
  std::string port;
  std::string target;
};

Url ParseUrl(const std::string& text) {
  // The host stops at the first colon or slash; port and path are optional. With https, host gw
  // and path /send, the port becomes 443 and the target /send; without a path the target is "/".
  static const std::regex pattern(R"(^(https?)://([^/:]+)(?::(\d+))?(/.*)?$)");
  std::smatch m;
  if (!std::regex_match(text, m, pattern)) {
    throw std::runtime_error("sms.webhook_url is not an http(s) URL");
  }
  Url url;
  url.tls = m[1] == "https";
  url.host = m[2];
  url.port = m[3].matched ? std::string(m[3]) : (url.tls ? "443" : "80");
  url.target = m[4].matched ? std::string(m[4]) : "/";
  return url;
}

// Posts each code to an SMS gateway, one short-lived connection per code (codes are rare).
// TLS is verified against the system store or a configured CA file, with the host name checked.
class WebhookSender : public SmsSender {
 public:
  WebhookSender(const std::string& url, std::string token, const std::string& caFile)
      : url_(ParseUrl(url)), token_(std::move(token)) {
    if (!caFile.empty()) {
      caFile_ = caFile;
    }
  }

  void Send(std::int64_t now, const std::string& phone, int purpose,
            const std::string& code) override {
    nlohmann::json body = {{"phone", phone}, {"purpose", purpose}, {"code", code}, {"time", now}};
    http::request<http::string_body> req(http::verb::post, url_.target, 11);
    req.set(http::field::host, url_.host);
    req.set(http::field::content_type, "application/json");
    if (!token_.empty()) req.set(http::field::authorization, "Bearer " + token_);
    req.body() = body.dump();
    // Sets Content-Length from the body, so it has to follow the assignment of the body.
    req.prepare_payload();

    net::io_context ioc;
    tcp::resolver resolver(ioc);
    auto endpoints = resolver.resolve(url_.host, url_.port);
    http::response<http::string_body> res;
    beast::flat_buffer buffer;
    // Stays clear unless a step fails; a failing step records its error and starts nothing
    // further, so the loop runs out of work.
    beast::error_code failure;
    // Every step is asynchronous so that the stream's deadline bounds the whole exchange.
    auto exchange = [&](auto& stream, auto handshake) {
      beast::get_lowest_layer(stream).expires_after(std::chrono::seconds(10));
      beast::get_lowest_layer(stream).async_connect(
          endpoints, [&](beast::error_code ec, const tcp::endpoint&) {
            if (ec) return void(failure = ec);
            handshake([&](beast::error_code ec) {
              if (ec) return void(failure = ec);
              http::async_write(stream, req, [&](beast::error_code ec, std::size_t) {
                if (ec) return void(failure = ec);
                http::async_read(stream, buffer, res,
                                 [&](beast::error_code ec, std::size_t) { failure = ec; });
              });
            });
          });
      // Returns once no step is pending, so the handlers' references to the stream and to the
      // locals of Send stay valid.
      ioc.run();
    };
    if (url_.tls) {
      ssl::context ctx(ssl::context::tls_client);
      if (caFile_.empty()) {
        ctx.set_default_verify_paths();
      } else {
        ctx.load_verify_file(caFile_);
      }
      ctx.set_verify_mode(ssl::verify_peer);
      beast::ssl_stream<beast::tcp_stream> stream(ioc, ctx);
      stream.set_verify_callback(ssl::host_name_verification(url_.host));
      // Names the host in the handshake (SNI), so that a server with several certificates on one
      // address can choose the matching one.
      SSL_set_tlsext_host_name(stream.native_handle(), url_.host.c_str());
      exchange(stream, [&](auto done) { stream.async_handshake(ssl::stream_base::client, done); });
    } else {
      beast::tcp_stream stream(ioc);
      // Plain http has no handshake: success is reported at once and the shared write and read
      // follow.
      exchange(stream, [](auto done) { done(beast::error_code()); });
    }
    if (failure)
      throw std::runtime_error("the SMS gateway could not be reached: " + failure.message());
    // Redirects are not followed: 204 passes, 302 throws.
    if (res.result_int() < 200 || res.result_int() > 299) {
      throw std::runtime_error("the SMS gateway answered " + std::to_string(res.result_int()));
    }
  }

 private:
  Url url_;
  std::string token_;
  std::string caFile_;
};

}  // namespace

std::unique_ptr<SmsSender> MakeWebhookSender(const std::string& url, const std::string& token,
                                             const std::string& caFile) {
  return std::make_unique<WebhookSender>(url, token, caFile);
}

}  // namespace server
