// Two ovisel-server nodes on one PostgreSQL database behind HAProxy (scripts/cluster.sh): what
// one node does holds at the other. Run by with-cluster.sh, which brings the cluster up and down.
#include <gtest/gtest.h>

#include <strings.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <thread>

#include "TestClient.h"
#include "account/wire/Wire.h"
#include "server/AccountService.h"
#include "server/Crypto.h"
#include "server/Database.h"

namespace clustertest {
namespace {

using servertest::Response;
using servertest::TestClient;
using json = nlohmann::json;

struct Cluster {
  std::string dir;
  std::map<std::string, std::string> env;
  int port = 0;
  std::string ca;

  Cluster() {
    const char* d = std::getenv("OVISEL_CLUSTER_DIR");
    if (!d) return;
    dir = d;
    std::ifstream in(dir + "/cluster.env");
    for (std::string line; std::getline(in, line);) {
      auto eq = line.find('=');
      if (eq != std::string::npos) env[line.substr(0, eq)] = line.substr(eq + 1);
    }
    port = env.count("BALANCER_PORT") ? std::stoi(env["BALANCER_PORT"]) : 0;
    ca = dir + "/ca.pem";
  }

  // A client of the balancer leaving from 127.0.1.<n>: each test is a client of its own, so the
  // per-address limits of one test do not reach the next.
  TestClient Client(int n) const {
    TestClient c(port, ca);
    c.SetSource("127.0.1." + std::to_string(n));
    return c;
  }

  // The last code sent to `phone` for `purpose`, by whichever node sent it.
  std::string LastCode(const std::string& phone, int purpose) const {
    std::string code;
    std::int64_t latest = -1;
    for (int i = 1; i <= std::stoi(env.at("NODES")); ++i) {
      std::ifstream in(dir + "/node" + std::to_string(i) + "/sms-outbox.log");
      std::int64_t time;
      std::string p, c;
      int purposeRead;
      while (in >> time >> p >> purposeRead >> c) {
        if (p == phone && purposeRead == purpose && time >= latest) {
          latest = time;
          code = c;
        }
      }
    }
    return code;
  }

  std::unique_ptr<server::Database> Db() const {
    return server::OpenPostgres(env.at("DB_URL"), "", 1);
  }
};

const Cluster& TheCluster() {
  static Cluster cluster;
  return cluster;
}

struct Answer {
  int code = -1;
  json data;
  std::string node;
  int status = 0;
};

template <typename Record>
Answer Send(TestClient& c, std::string_view path, const Record& record) {
  Response res = c.Post(std::string(path), wire::EncodeRequest(record, wire::kDefaultMask));
  Answer a;
  a.status = res.status;
  for (const auto& [name, value] : res.headers) {
    if (strcasecmp(name.c_str(), "X-Served-By") == 0) a.node = value;
  }
  auto reply = wire::DecodeReply(
      std::span(reinterpret_cast<const std::uint8_t*>(res.body.data()), res.body.size()),
      wire::kDefaultMask);
  if (reply && reply->is_array() && reply->size() == 3) {
    a.code = (*reply)[0].template get<int>();
    a.data = (*reply)[2];
  }
  return a;
}

class ClusterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (TheCluster().port == 0) GTEST_SKIP() << "OVISEL_CLUSTER_DIR names no running cluster";
    server::crypto::Init();
  }
  const Cluster& cluster = TheCluster();

  // Requests a code and registers `phone`; returns the session (user id, token).
  std::pair<std::string, std::string> Register(TestClient& c, const std::string& phone) {
    EXPECT_EQ(Send(c, wire::kPathGetPhoneSmsCode, wire::GetVerificationCodeSend{phone, 1}).code,
              200);
    auto reg = Send(c, wire::kPathUserPhoneRegister,
                    wire::SignUpSend{phone, cluster.LastCode(phone, 1), "password1", "d"});
    EXPECT_EQ(reg.code, 200);
    auto data = wire::ReadLoginCallBack(reg.data);
    EXPECT_TRUE(data);
    return data ? std::pair{data->用户id, data->用户令牌} : std::pair<std::string, std::string>{};
  }
};

// Registered through one node, the session's heartbeats land on both and keep it; a reset through
// one node ends the sessions at both.
TEST_F(ClusterTest, SessionsHoldAtEveryNodeAndAResetEndsThemEverywhere) {
  auto c = cluster.Client(1);
  auto [id, token] = Register(c, "13810000001");
  std::set<std::string> nodes;
  for (int i = 0; i < 8; ++i) {
    auto beat = Send(c, wire::kPathHeartBeat, wire::PingPongSend{id, token});
    EXPECT_EQ(beat.code, 200) << i;
    nodes.insert(beat.node);
  }
  EXPECT_EQ(nodes, (std::set<std::string>{"node1", "node2"}));
  // A second device's session, then a reset.
  auto login =
      Send(c, wire::kPathUserPhoneLogin,
           wire::UserPhoneLoginSend{"13810000001", server::crypto::Md5Hex("password1"), "d2"});
  ASSERT_EQ(login.code, 200);
  auto second = wire::ReadLoginCallBack(login.data);
  ASSERT_TRUE(second);
  ASSERT_EQ(
      Send(c, wire::kPathGetPhoneSmsCode, wire::GetVerificationCodeSend{"13810000001", 2}).code,
      200);
  ASSERT_EQ(
      Send(c, wire::kPathUserModifyPwd,
           wire::RetrievePswSend{"13810000001", cluster.LastCode("13810000001", 2), "password2"})
          .code,
      200);
  nodes.clear();
  for (int i = 0; i < 4; ++i) {
    for (const auto& [u, t] : {std::pair{id, token}, std::pair{second->用户id, second->用户令牌}}) {
      auto beat = Send(c, wire::kPathHeartBeat, wire::PingPongSend{u, t});
      EXPECT_EQ(beat.code, server::kSessionInvalid);
      nodes.insert(beat.node);
    }
  }
  EXPECT_EQ(nodes, (std::set<std::string>{"node1", "node2"}));
}

// The code limits are one count for the cluster: a minute between codes, five in ten minutes.
TEST_F(ClusterTest, CodeLimitsHoldAcrossNodes) {
  auto c = cluster.Client(2);
  const std::string phone = "13810000002";
  // Four codes sent by either node in the last ten minutes, more than a minute ago.
  const std::int64_t now = std::time(nullptr);
  auto db = cluster.Db();
  db->Transact("", [&](server::DbTransaction& tx) {
    for (int i = 0; i < 4; ++i) {
      tx.Exec(
          "INSERT INTO sms_codes (phone, purpose, code_mac, created_at, expires_at, state) "
          "VALUES (?, 1, 'x', ?, ?, 2)",
          {phone, now - 500 + 100 * i, now - 200 + 100 * i});
    }
  });
  std::set<std::string> nodes;
  auto fifth = Send(c, wire::kPathGetPhoneSmsCode, wire::GetVerificationCodeSend{phone, 1});
  EXPECT_EQ(fifth.code, 200);
  nodes.insert(fifth.node);
  // Within the minute, at either node.
  for (int i = 0; i < 2; ++i) {
    auto again = Send(c, wire::kPathGetPhoneSmsCode, wire::GetVerificationCodeSend{phone, 1});
    EXPECT_EQ(again.code, server::kCodeTooOften) << i;
    nodes.insert(again.node);
  }
  // A minute later (the codes moved back in time): the sixth in ten minutes, at either node.
  db->Transact("", [&](server::DbTransaction& tx) {
    tx.Exec("UPDATE sms_codes SET created_at = created_at - 61 WHERE phone = ?", {phone});
  });
  for (int i = 0; i < 2; ++i) {
    auto sixth = Send(c, wire::kPathGetPhoneSmsCode, wire::GetVerificationCodeSend{phone, 1});
    EXPECT_EQ(sixth.code, server::kCodeTooOften) << i;
    nodes.insert(sixth.node);
  }
  EXPECT_EQ(nodes, (std::set<std::string>{"node1", "node2"}));
}

template <typename F>
std::map<int, int> Concurrently(int n, F attempt) {
  std::vector<int> codes(static_cast<std::size_t>(n), -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i)
    threads.emplace_back([&, i] { codes[static_cast<std::size_t>(i)] = attempt(i); });
  for (auto& t : threads) t.join();
  std::map<int, int> counts;
  for (int code : codes) ++counts[code];
  return counts;
}

// Twenty registrations of one phone at once, spread over both nodes, make one account.
TEST_F(ClusterTest, ConcurrentRegistrationsMakeOneAccount) {
  const std::string phone = "13810000003";
  {
    auto c = cluster.Client(3);
    ASSERT_EQ(Send(c, wire::kPathGetPhoneSmsCode, wire::GetVerificationCodeSend{phone, 1}).code,
              200);
  }
  const std::string code = cluster.LastCode(phone, 1);
  std::set<std::string> nodes;
  std::mutex nodesMutex;
  auto counts = Concurrently(20, [&](int) {
    auto c = cluster.Client(3);
    auto a = Send(c, wire::kPathUserPhoneRegister, wire::SignUpSend{phone, code, "password1", "d"});
    std::lock_guard lock(nodesMutex);
    nodes.insert(a.node);
    return a.code;
  });
  EXPECT_EQ(counts[200], 1);
  EXPECT_EQ(counts[200] + counts[server::kCodeExpired] + counts[server::kPhoneRegistered], 20);
  EXPECT_EQ(nodes, (std::set<std::string>{"node1", "node2"}));
  std::int64_t accounts = 0;
  cluster.Db()->Transact("", [&](server::DbTransaction& tx) {
    accounts =
        server::AsInt(tx.Query("SELECT COUNT(*) FROM accounts WHERE phone = ?", {phone})[0][0]);
  });
  EXPECT_EQ(accounts, 1);
}

// Wrong passwords at once, spread over both nodes, are limited exactly as one after another.
TEST_F(ClusterTest, ConcurrentWrongLoginsAreLimitedAsSequentialOnes) {
  const std::string phone = "13810000004";
  {
    auto c = cluster.Client(4);
    Register(c, phone);
  }
  std::set<std::string> nodes;
  std::mutex nodesMutex;
  auto counts = Concurrently(20, [&](int) {
    auto c = cluster.Client(5);
    auto a = Send(c, wire::kPathUserPhoneLogin,
                  wire::UserPhoneLoginSend{phone, server::crypto::Md5Hex("wrong"), "d"});
    std::lock_guard lock(nodesMutex);
    nodes.insert(a.node);
    return a.code;
  });
  EXPECT_EQ(counts,
            (std::map<int, int>{{server::kWrongPassword, 5}, {server::kTooManyAttempts, 15}}));
  EXPECT_EQ(nodes, (std::set<std::string>{"node1", "node2"}));
}

}  // namespace
}  // namespace clustertest
