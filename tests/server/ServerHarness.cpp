/*
 * Runs a whole server inside the test process, over a scratch folder and a database of its own.
 * Construction goes from certificates to database, account service and network server, each built
 * on the one before, and destruction runs the other way. Codes the service sends end up in a map
 * guarded by a mutex, from which registration reads them back as a user would from a phone.
 */
#include "ServerHarness.h"

#include <unistd.h>

#include <random>

#include "server/DevCert.h"

namespace servertest {

void RecordingSender::Send(std::int64_t, const std::string& phone, int purpose,
                           const std::string& code) {
  // Runs before the lock is taken, so a test that blocks here can still call Last and Count, which
  // do not show this code yet.
  if (hook) hook();
  std::lock_guard lock(mutex_);
  // A second code for the same phone and purpose replaces the first, yet both are counted.
  last_[{phone, purpose}] = code;
  ++count_;
}

std::string RecordingSender::Last(const std::string& phone, int purpose) {
  std::lock_guard lock(mutex_);
  auto it = last_.find({phone, purpose});
  return it == last_.end() ? "" : it->second;
}

int RecordingSender::Count() {
  std::lock_guard lock(mutex_);
  return count_;
}

std::optional<std::string> PostgresUrl() {
  const char* url = std::getenv("OVISEL_TEST_PG_URL");
  if (!url || !*url) return std::nullopt;
  return std::string(url);
}

std::vector<std::string> Backends() {
  return {"sqlite", "postgresql"};
}

namespace {

std::string UniqueName() {
  static std::atomic<int> counter{0};
  std::random_device rd;
  // Gives names like 4321_0_98765: digits and underscores only, so with "t_" in front it can stand
  // unquoted in SQL.
  return std::to_string(getpid()) + "_" + std::to_string(counter++) + "_" +
         std::to_string(rd() % 100000);
}

}  // namespace

ServerHarness::ServerHarness(HarnessOptions options) {
  server::crypto::Init();
  dir = std::filesystem::temp_directory_path() / ("ovisel-server-test-" + UniqueName());
  std::filesystem::create_directories(dir / "videos");
  std::filesystem::create_directories(dir / "web" / "download");
  auto certs = server::EnsureDevCertificates(dir.string());
  caFile = certs.caFile;

  std::unique_ptr<server::Database> inner;
  if (options.backend == "postgresql") {
    pgSchema_ = "t_" + UniqueName();
    inner = server::OpenPostgres(*PostgresUrl(), pgSchema_, 8);
  } else {
    inner = server::OpenSqlite((dir / "accounts.db").string());
  }
  // Migrates before the wrapper exists, so these transactions are not counted.
  inner->Migrate();
  db = std::make_unique<CountingDatabase>(std::move(inner));
  accounts = std::make_unique<server::AccountService>(
      *db, clock, sms, server::AccountOptions{"test-code-secret", options.limits, options.hasher});

  server::NetConfig net;
  net.address = "127.0.0.1";
  net.port = 0;
  net.storagePort = 0;
  net.webPort = 0;
  net.certFile = certs.certFile;
  net.keyFile = certs.keyFile;
  net.ioThreads = 2;
  net.workThreads = 2;
  net.storageKeys = {kAccessKey, kSecretKey, kPublicBase};
  net.storageFolder = (dir / "videos").string();
  net.webFolder = (dir / "web").string();
  net.trustedProxies = options.trustedProxies;
  // Comes after the defaults so that it can override them, and before the server is built from
  // them.
  if (options.tune) options.tune(net);
  server = std::make_unique<server::HttpServer>(net, *accounts, clock);
  server->Start();
  // Tests count from zero, whatever start-up used.
  db->count = 0;
}

ServerHarness::~ServerHarness() {
  // The server uses the accounts and they use the database, so users go before what they use.
  server->Shutdown();
  server.reset();
  accounts.reset();
  db.reset();
  if (!pgSchema_.empty()) {
    // A new connection, since the harness's own is already gone.
    auto admin = server::OpenPostgres(*PostgresUrl(), "", 1);
    admin->Transact("", [&](server::DbTransaction& tx) {
      tx.Exec("DROP SCHEMA IF EXISTS " + pgSchema_ + " CASCADE", {});
    });
  }
  // With an error code, a failed removal does not throw out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
}

nlohmann::json ServerHarness::RegisterAccount(TestClient& client, const std::string& phone,
                                              const std::string& password) {
  auto code = Send(client, wire::kPathGetPhoneSmsCode, wire::GetVerificationCodeSend{phone, 1});
  EXPECT_EQ(Code(code), 200) << code.dump();
  auto reg = Send(client, wire::kPathUserPhoneRegister,
                  wire::SignUpSend{phone, sms.Last(phone, 1), password, "device-1"});
  EXPECT_EQ(Code(reg), 200) << reg.dump();
  return reg;
}

}  // namespace servertest
