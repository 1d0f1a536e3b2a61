// A real ovisel-server on free loopback ports for the tests: development certificates, a
// manual clock, codes captured from the SMS sender, and SQLite or PostgreSQL behind it.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>

#include "TestClient.h"
#include "account/wire/Wire.h"
#include "server/AccountService.h"
#include "server/HttpServer.h"

namespace servertest {

constexpr std::int64_t kStart = 1'700'000'000;
inline const std::string kAccessKey(40, 'A');
inline const std::string kSecretKey = "0123456789abcdefghijABCDEFGHIJ0123456789";
inline const std::string kPublicBase = "https://videos.ovisel.test";

// Keeps every code sent, by phone and purpose.
class RecordingSender : public server::SmsSender {
 public:
  void Send(std::int64_t, const std::string& phone, int purpose, const std::string& code) override;
  std::string Last(const std::string& phone, int purpose);
  int Count();
  // Called before each code is kept (a test can hold a request in flight there).
  std::function<void()> hook;

 private:
  std::mutex mutex_;
  std::map<std::pair<std::string, int>, std::string> last_;
  int count_ = 0;
};

// Counts transactions, so a test can tell that a request never reached the database.
class CountingDatabase : public server::Database {
 public:
  explicit CountingDatabase(std::unique_ptr<server::Database> inner) : inner_(std::move(inner)) {}
  void Transact(const std::string& key,
                const std::function<void(server::DbTransaction&)>& work) override {
    ++count;
    Reachable();
    inner_->Transact(key, work);
  }
  void Run(const std::function<void(server::DbTransaction&)>& work) override {
    ++count;
    Reachable();
    inner_->Run(work);
  }
  void Read(const std::function<void(server::DbTransaction&)>& work) override {
    ++count;
    Reachable();
    inner_->Read(work);
  }
  std::string Kind() const override { return inner_->Kind(); }
  std::atomic<int> count{0};
  // While set, every use fails as with a database that cannot be reached.
  std::atomic<bool> down{false};

 protected:
  std::string AutoIdColumn() const override { return ""; }
  std::string KeyedTableSuffix() const override { return ""; }
  void LockForMigration(server::DbTransaction&) override {}

 private:
  void Reachable() {
    if (down) throw server::DbError("could not connect to the database (test)");
  }
  std::unique_ptr<server::Database> inner_;
};

// "sqlite" always runs; "postgresql" needs OVISEL_TEST_PG_URL (scripts/with-postgres.sh).
std::vector<std::string> Backends();
std::optional<std::string> PostgresUrl();

struct HarnessOptions {
  std::string backend = "sqlite";
  server::crypto::HashLimits limits = server::crypto::HashLimits::Minimal();
  std::vector<std::string> trustedProxies;
  server::PasswordHasher* hasher = nullptr;      // nullptr = hash in this process
  std::function<void(server::NetConfig&)> tune;  // changes the network settings before start
};

class ServerHarness {
 public:
  explicit ServerHarness(HarnessOptions options);
  ~ServerHarness();

  TestClient Client() const { return TestClient(server->AccountPort(), caFile); }

  // Sends a record with the application's own encoding and decodes the reply.
  template <typename Record>
  nlohmann::json Send(TestClient& client, std::string_view path, const Record& record) {
    auto res = client.Post(std::string(path), wire::EncodeRequest(record, wire::kDefaultMask));
    EXPECT_EQ(res.status, 200);
    auto reply = wire::DecodeReply(
        std::span(reinterpret_cast<const std::uint8_t*>(res.body.data()), res.body.size()),
        wire::kDefaultMask);
    EXPECT_TRUE(reply && reply->is_array() && reply->size() == 3);
    return reply ? *reply : nlohmann::json();
  }

  // Requests a code and registers; returns the login data.
  nlohmann::json RegisterAccount(TestClient& client, const std::string& phone,
                                 const std::string& password);

  std::filesystem::path dir;
  std::string caFile;
  server::ManualClock clock{kStart};
  RecordingSender sms;
  std::unique_ptr<CountingDatabase> db;
  std::unique_ptr<server::AccountService> accounts;
  std::unique_ptr<server::HttpServer> server;

 private:
  std::string pgSchema_;
};

inline int Code(const nlohmann::json& reply) {
  return reply.is_array() ? reply[0].get<int>() : -1;
}

}  // namespace servertest
