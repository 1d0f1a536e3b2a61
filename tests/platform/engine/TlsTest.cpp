// HTTPS through the web transport: a server whose certificate the client cannot verify is a
// connection error; naming the CA file that issued it makes the same request succeed.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "engine/Runtime.h"
#include "engine/WebRequest.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// A self-signed certificate for 127.0.0.1, made fresh for the test.
struct SelfSigned {
  // Both objects are owned here and freed in the destructor. The server's SSL context takes its
  // own references to them.
  EVP_PKEY* key = nullptr;
  X509* cert = nullptr;
  SelfSigned() {
    key = EVP_EC_gen("P-256");
    cert = X509_new();
    // The field counts from zero, so 2 means X.509 version 3, the version that allows the
    // extensions added below.
    X509_set_version(cert, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
    X509_gmtime_adj(X509_getm_notBefore(cert), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
    X509_set_pubkey(cert, key);
    // This points into the certificate, so entries added to it change the certificate directly and
    // it must not be freed.
    X509_NAME* name = X509_get_subject_name(cert);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
    // Issuer equals subject, which lets the same certificate act as the CA that issued it. The
    // name is copied, so the subject has to be complete first.
    X509_set_issuer_name(cert, name);
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    // The client connects to an IP address, which is matched against an IP entry in the
    // alternative names. CA:TRUE lets the certificate stand as an issuer.
    for (auto [nid, value] : {std::pair{NID_subject_alt_name, "IP:127.0.0.1"},
                              std::pair{NID_basic_constraints, "critical,CA:TRUE"}}) {
      X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
      // The certificate stores a copy, so the extension is still ours to free.
      X509_add_ext(cert, ext, -1);
      X509_EXTENSION_free(ext);
    }
    // Signing comes last because the signature covers the fields set above; a later change would
    // invalidate it.
    X509_sign(cert, key, EVP_sha256());
  }
  ~SelfSigned() {
    X509_free(cert);
    EVP_PKEY_free(key);
  }
  void WritePem(const std::string& path) const {
    FILE* f = std::fopen(path.c_str(), "w");
    PEM_write_X509(f, cert);
    std::fclose(f);
  }
};

// Answers every TLS connection with "secure" until stopped.
class TlsServer {
 public:
  // The address leaves the port at 0, so bind picks a free one and getsockname reads it back.
  // Listening starts before the constructor returns, so an early client waits in the queue instead
  // of being refused.
  explicit TlsServer(const SelfSigned& identity) {
    ctx_ = SSL_CTX_new(TLS_server_method());
    SSL_CTX_use_certificate(ctx_, identity.cert);
    SSL_CTX_use_PrivateKey(ctx_, identity.key);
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
  // Shutting the listener down wakes the blocked accept, which fails and ends Serve. The join must
  // come before the context is freed, because the thread still uses it until then.
  ~TlsServer() {
    shutdown(listener_, SHUT_RDWR);
    close(listener_);
    thread_.join();
    SSL_CTX_free(ctx_);
  }
  std::string Url() const { return "https://127.0.0.1:" + std::to_string(port_) + "/"; }

 private:
  void Serve() {
    for (;;) {
      int c = accept(listener_, nullptr, nullptr);
      if (c < 0) return;
      SSL* ssl = SSL_new(ctx_);
      SSL_set_fd(ssl, c);
      // A client that rejects the certificate makes the handshake fail. That connection is just
      // closed and the loop goes on to the next one, which the second half of the test depends on.
      if (SSL_accept(ssl) == 1) {
        char buf[4096];
        std::string request;
        while (request.find("\r\n\r\n") == std::string::npos) {
          int n = SSL_read(ssl, buf, sizeof buf);
          if (n <= 0) break;
          request.append(buf, static_cast<size_t>(n));
        }
        std::string reply =
            "HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nsecure";
        SSL_write(ssl, reply.data(), static_cast<int>(reply.size()));
        SSL_shutdown(ssl);
      }
      SSL_free(ssl);
      close(c);
    }
  }
  SSL_CTX* ctx_ = nullptr;
  int listener_ = -1;
  int port_ = 0;
  std::thread thread_;
};

// Drives the request by alternating between waiting for network activity and stepping the runtime.
// It may return an unfinished request, so callers check isDone first.
std::shared_ptr<WebRequest> Fetch(const std::string& url) {
  auto r = WebRequest::Get(url);
  r->Send();
  // The real-time bound only keeps a broken build from hanging.
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!r->isDone() && std::chrono::steady_clock::now() < giveUp) {
    WebRequest::WaitForActivity(50);
    Runtime::Get().Step(1.0 / 30);
  }
  return r;
}

}  // namespace

TEST(TlsTest, UnverifiedServerIsAConnectionErrorAndTheNamedCaFileVerifiesIt) {
  Runtime::Reset();
  WebRequest::SetTransport(nullptr);
  SelfSigned identity;
  char tmpl[] = "/tmp/ovisel-tls-XXXXXX";
  fs::path dir = mkdtemp(tmpl);
  std::string caFile = (dir / "ca.pem").string();
  identity.WritePem(caFile);
  TlsServer server(identity);

  WebRequest::SetCaFile("");
  auto unverified = Fetch(server.Url());
  ASSERT_TRUE(unverified->isDone());
  EXPECT_EQ(unverified->result(), WebResult::ConnectionError);
  EXPECT_EQ(unverified->downloadHandler().text(), "");

  // Server and certificate stay the same, so the CA file alone accounts for the different outcome.
  WebRequest::SetCaFile(caFile);
  auto verified = Fetch(server.Url());
  ASSERT_TRUE(verified->isDone());
  EXPECT_EQ(verified->result(), WebResult::Success) << verified->error();
  EXPECT_EQ(verified->downloadHandler().text(), "secure");

  // The CA file is a static setting that outlives this test, so it is changed back before the file
  // is deleted.
  WebRequest::SetCaFile("");
  fs::remove_all(dir);
  Runtime::Reset();
}
