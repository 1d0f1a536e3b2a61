// The account paths through the wire: real HTTPS on a loopback port, the application's own
// request records, SQLite and (when a cluster is given) PostgreSQL behind the server.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/write.hpp>
#include <optional>

#include "ServerHarness.h"
#include "engine/Log.h"
#include "server/Crypto.h"

namespace servertest {
namespace {

using json = nlohmann::json;
using server::crypto::Md5Hex;

class AccountWire : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    if (GetParam() == "postgresql" && !PostgresUrl()) {
      GTEST_SKIP() << "OVISEL_TEST_PG_URL is not set";
    }
    h = std::make_unique<ServerHarness>(
        HarnessOptions{GetParam(), server::crypto::HashLimits::Minimal(), {}, nullptr, {}});
  }

  json Code(TestClient& c, const std::string& phone, int purpose) {
    return h->Send(c, wire::kPathGetPhoneSmsCode, wire::GetVerificationCodeSend{phone, purpose});
  }
  json Register(TestClient& c, const std::string& phone, const std::string& code,
                const std::string& password = "secret1") {
    return h->Send(c, wire::kPathUserPhoneRegister,
                   wire::SignUpSend{phone, code, password, "device-1"});
  }
  json Reset(TestClient& c, const std::string& phone, const std::string& code,
             const std::string& password) {
    return h->Send(c, wire::kPathUserModifyPwd, wire::RetrievePswSend{phone, code, password});
  }
  json Login(TestClient& c, const std::string& phone, const std::string& password,
             const std::string& device = "device-1") {
    return h->Send(c, wire::kPathUserPhoneLogin,
                   wire::UserPhoneLoginSend{phone, Md5Hex(password), device});
  }
  json Beat(TestClient& c, const std::string& id, const std::string& token) {
    return h->Send(c, wire::kPathHeartBeat, wire::PingPongSend{id, token});
  }
  std::int64_t Accounts(const std::string& phone) {
    std::int64_t n = 0;
    h->db->Transact("", [&](server::DbTransaction& tx) {
      n = server::AsInt(tx.Query("SELECT COUNT(*) FROM accounts WHERE phone = ?", {phone})[0][0]);
    });
    return n;
  }

  std::unique_ptr<ServerHarness> h;
};

INSTANTIATE_TEST_SUITE_P(Backends, AccountWire, ::testing::Values("sqlite", "postgresql"));

TEST_P(AccountWire, RegisterLoginHeartbeatResetLogin) {
  engine::Log::StartCapture();
  engine::Log::ClearCapture();
  auto c = h->Client();
  const std::string phone = "13800138000";

  auto reg = h->RegisterAccount(c, phone, "first-pass");
  auto regData = wire::ReadLoginCallBack(reg[2]);
  ASSERT_TRUE(regData) << reg.dump();
  EXPECT_EQ(reg[2].size(), wire::kLoginDataCount);
  EXPECT_EQ(regData->当前服务器时间, kStart);
  EXPECT_EQ(regData->用户名称, "");
  EXPECT_EQ(regData->儿童锁, 0);
  EXPECT_EQ(regData->用户令牌.size(), 64u);
  const std::string registrationCode = h->sms.Last(phone, 1);

  auto login = Login(c, phone, "first-pass");
  ASSERT_EQ(servertest::Code(login), 200) << login.dump();
  auto session = wire::ReadLoginCallBack(login[2]);
  ASSERT_TRUE(session);
  EXPECT_EQ(session->用户id, regData->用户id);
  EXPECT_NE(session->用户令牌, regData->用户令牌);

  h->clock.Advance(30);
  auto beat = Beat(c, session->用户id, session->用户令牌);
  ASSERT_EQ(servertest::Code(beat), 200) << beat.dump();
  EXPECT_EQ(wire::ReadPingPongCallBack(beat[2])->当前服务器时间, kStart + 30);

  ASSERT_EQ(servertest::Code(Code(c, phone, 2)), 200);
  auto reset = Reset(c, phone, h->sms.Last(phone, 2), "second-pass");
  ASSERT_EQ(servertest::Code(reset), 200) << reset.dump();

  // The reset ended every session: the registration's and the login's.
  EXPECT_EQ(servertest::Code(Beat(c, session->用户id, session->用户令牌)), server::kSessionInvalid);
  EXPECT_EQ(servertest::Code(Beat(c, regData->用户id, regData->用户令牌)), server::kSessionInvalid);
  EXPECT_EQ(servertest::Code(Login(c, phone, "first-pass")), server::kWrongPassword);
  auto again = Login(c, phone, "second-pass");
  ASSERT_EQ(servertest::Code(again), 200) << again.dump();
  auto fresh = wire::ReadLoginCallBack(again[2]);
  EXPECT_EQ(servertest::Code(Beat(c, fresh->用户id, fresh->用户令牌)), 200);

  // Nothing secret and nothing the client sent (but the path) reached the log.
  for (const auto& line : engine::Log::Captured()) {
    for (const std::string& secret :
         {std::string("first-pass"), std::string("second-pass"), Md5Hex("first-pass"),
          Md5Hex("second-pass"), registrationCode, session->用户令牌, fresh->用户令牌, phone}) {
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
  }
  engine::Log::StopCapture();
}

TEST_P(AccountWire, CodeRules) {
  auto c = h->Client();
  // A wrong code is refused and the right one still works afterwards.
  ASSERT_EQ(servertest::Code(Code(c, "13900000001", 1)), 200);
  EXPECT_EQ(servertest::Code(Register(c, "13900000001", "000000x")), server::kWrongCode);
  EXPECT_EQ(servertest::Code(Register(c, "13900000001", h->sms.Last("13900000001", 1))), 200);

  // A registered phone cannot ask for a registration code; an unknown one for a reset code.
  EXPECT_EQ(servertest::Code(Code(c, "13900000001", 1)), server::kPhoneRegistered);
  EXPECT_EQ(servertest::Code(Code(c, "13900000002", 2)), server::kPhoneUnknown);

  // A reset code is single use.
  ASSERT_EQ(servertest::Code(Code(c, "13900000001", 2)), 200);
  const std::string resetCode = h->sms.Last("13900000001", 2);
  EXPECT_EQ(servertest::Code(Reset(c, "13900000001", resetCode, "newpass1")), 200);
  EXPECT_EQ(servertest::Code(Reset(c, "13900000001", resetCode, "newpass2")), server::kCodeExpired);

  // A code for one purpose does not serve the other.
  ASSERT_EQ(servertest::Code(Code(c, "13900000003", 1)), 200);
  EXPECT_EQ(servertest::Code(Reset(c, "13900000003", h->sms.Last("13900000003", 1), "newpass1")),
            server::kPhoneUnknown);

  // Five minutes: valid at 299 s... expired at 300 s.
  ASSERT_EQ(servertest::Code(Code(c, "13900000004", 1)), 200);
  h->clock.Advance(300);
  EXPECT_EQ(servertest::Code(Register(c, "13900000004", h->sms.Last("13900000004", 1))),
            server::kCodeExpired);
  ASSERT_EQ(servertest::Code(Code(c, "13900000005", 1)), 200);
  h->clock.Advance(299);
  EXPECT_EQ(servertest::Code(Register(c, "13900000005", h->sms.Last("13900000005", 1))), 200);

  // Five wrong tries void the code: the sixth is refused even with the right code.
  ASSERT_EQ(servertest::Code(Code(c, "13900000006", 1)), 200);
  const std::string code6 = h->sms.Last("13900000006", 1);
  const std::string wrong = code6 == "111111" ? "222222" : "111111";
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(servertest::Code(Register(c, "13900000006", wrong)), server::kWrongCode) << i;
  }
  EXPECT_EQ(servertest::Code(Register(c, "13900000006", code6)), server::kCodeTriesUsed);
  EXPECT_EQ(Accounts("13900000006"), 0);
}

TEST_P(AccountWire, CodeSendingLimits) {
  auto c = h->Client();
  const std::string phone = "13700000000";
  // One code per phone and purpose per 60 s: refused at 59 s, sent in the 61st second.
  ASSERT_EQ(servertest::Code(Code(c, phone, 1)), 200);
  const std::string first = h->sms.Last(phone, 1);
  h->clock.Advance(59);
  EXPECT_EQ(servertest::Code(Code(c, phone, 1)), server::kCodeTooOften);
  h->clock.Advance(1);
  ASSERT_EQ(servertest::Code(Code(c, phone, 1)), 200);
  // The newer code replaces the older one, which is now just a wrong code.
  if (first != h->sms.Last(phone, 1)) {
    EXPECT_EQ(servertest::Code(Register(c, phone, first)), server::kWrongCode);
  }
  // Five per phone in ten minutes.
  for (int i = 0; i < 3; ++i) {
    h->clock.Advance(60);
    ASSERT_EQ(servertest::Code(Code(c, phone, 1)), 200) << i;
  }
  h->clock.Advance(60);
  EXPECT_EQ(servertest::Code(Code(c, phone, 1)), server::kCodeTooOften);
  h->clock.Advance(600);
  EXPECT_EQ(servertest::Code(Code(c, phone, 1)), 200);

  // Fifty code requests a minute from one address.
  h->clock.Advance(3600);
  for (int i = 0; i < 50; ++i) {
    ASSERT_EQ(servertest::Code(Code(c, "135000000" + std::to_string(10 + i), 1)), 200) << i;
  }
  EXPECT_EQ(servertest::Code(Code(c, "13600000000", 1)), server::kCodeTooOften);
  h->clock.Advance(61);
  EXPECT_EQ(servertest::Code(Code(c, "13600000000", 1)), 200);

  // Input the server refuses before any rule: phone shape and purpose.
  const struct {
    std::string phone;
    int purpose;
    int code;
  } bad[] = {
      {"", 1, server::kBadPhone},
      {"1380013800", 1, server::kBadPhone},
      {"138001380000", 1, server::kBadPhone},
      {"23800138000", 1, server::kBadPhone},
      {"1380013800a", 2, server::kBadPhone},
      {"13800138000", 0, server::kBadPurpose},
      {"13800138000", 3, server::kBadPurpose},
  };
  for (const auto& t : bad) {
    EXPECT_EQ(servertest::Code(Code(c, t.phone, t.purpose)), t.code) << t.phone << " " << t.purpose;
  }
}

TEST_P(AccountWire, SessionRules) {
  auto c = h->Client();
  auto a = wire::ReadLoginCallBack(h->RegisterAccount(c, "13600000001", "password-a")[2]);
  auto b = wire::ReadLoginCallBack(h->RegisterAccount(c, "13600000002", "password-b")[2]);
  ASSERT_TRUE(a && b);

  // A login on a second device keeps the first device's session.
  auto second = wire::ReadLoginCallBack(Login(c, "13600000001", "password-a", "tablet")[2]);
  ASSERT_TRUE(second);
  const std::string unknownToken(64, 'c');
  const struct {
    const char* name;
    std::string id, token;
    int code;
  } cases[] = {
      {"first device", a->用户id, a->用户令牌, 200},
      {"second device", second->用户id, second->用户令牌, 200},
      {"unknown token", a->用户id, unknownToken, server::kSessionInvalid},
      {"another user's token", a->用户id, b->用户令牌, server::kSessionInvalid},
      {"short token", a->用户id, a->用户令牌.substr(1), server::kSessionInvalid},
      {"id not a number", "x", a->用户令牌, server::kSessionInvalid},
      {"empty", "", "", server::kSessionInvalid},
  };
  for (const auto& t : cases) {
    EXPECT_EQ(servertest::Code(Beat(c, t.id, t.token)), t.code) << t.name;
  }

  // Idle sessions end after 30 minutes; each heartbeat starts the 30 minutes again.
  h->clock.Advance(1799);
  EXPECT_EQ(servertest::Code(Beat(c, a->用户id, a->用户令牌)), 200);
  h->clock.Advance(1799);
  EXPECT_EQ(servertest::Code(Beat(c, a->用户id, a->用户令牌)), 200);
  h->clock.Advance(1800);
  EXPECT_EQ(servertest::Code(Beat(c, a->用户id, a->用户令牌)), server::kSessionExpired);
  EXPECT_EQ(servertest::Code(Beat(c, a->用户id, a->用户令牌)), server::kSessionInvalid);

  // However busy, a session ends 30 days after its login.
  auto fresh = wire::ReadLoginCallBack(Login(c, "13600000002", "password-b")[2]);
  ASSERT_TRUE(fresh);
  const std::int64_t loggedIn = h->clock.Now();
  wire::PingPongSend beat{fresh->用户id, fresh->用户令牌};
  while (h->clock.Now() + 1700 < loggedIn + server::AccountService::kSessionLifetime) {
    h->clock.Advance(1700);
    ASSERT_EQ(h->accounts->HeartBeat(beat).code, 200);
  }
  h->clock.Set(loggedIn + server::AccountService::kSessionLifetime);
  EXPECT_EQ(servertest::Code(Beat(c, fresh->用户id, fresh->用户令牌)), server::kSessionExpired);
}

// Heartbeats that arrive together are checked in one go, and each still gets its own answer:
// one stays, one is refreshed, one is refused and one has expired and ends.
TEST_P(AccountWire, HeartbeatsCheckedTogetherKeepTheirOwnAnswers) {
  auto c = h->Client();
  auto a = wire::ReadLoginCallBack(h->RegisterAccount(c, "13600000011", "password-a")[2]);
  auto b = wire::ReadLoginCallBack(h->RegisterAccount(c, "13600000012", "password-b")[2]);
  ASSERT_TRUE(a && b);
  h->clock.Advance(1000);
  ASSERT_EQ(servertest::Code(Beat(c, a->用户id, a->用户令牌)), 200);
  h->clock.Advance(900);  // a was seen 900 s ago, b 1,900 s ago

  std::vector<std::function<void()>> scheduled;
  server::HeartBeatBatch batch(*h->accounts, [&](auto check) { scheduled.push_back(check); });
  std::vector<int> codes;
  auto add = [&](const std::string& id, const std::string& token) {
    batch.Add(wire::PingPongSend{id, token}, [&](server::Reply r) { codes.push_back(r.code); });
  };
  add(a->用户id, a->用户令牌);
  add(a->用户id, b->用户令牌);
  add(b->用户id, "not a token");
  add(b->用户id, b->用户令牌);
  ASSERT_EQ(scheduled.size(), 1u);
  EXPECT_TRUE(codes.empty());
  scheduled[0]();
  EXPECT_EQ(codes, (std::vector<int>{200, server::kSessionInvalid, server::kSessionInvalid,
                                     server::kSessionExpired}));

  add(b->用户id, b->用户令牌);
  ASSERT_EQ(scheduled.size(), 2u);
  scheduled[1]();
  EXPECT_EQ(codes.back(), server::kSessionInvalid);  // the expired session was ended
  h->clock.Advance(1700);  // within 30 minutes of the refresh, not of the login
  EXPECT_EQ(servertest::Code(Beat(c, a->用户id, a->用户令牌)), 200);
}

TEST_P(AccountWire, PasswordFailuresSlowDownLogins) {
  auto c = h->Client();
  const std::string phone = "13400000000";
  h->RegisterAccount(c, phone, "right-password");
  // Four wrong passwords cost nothing; from the fifth each try waits a minute more.
  for (int i = 0; i < 5; ++i) {
    ASSERT_EQ(servertest::Code(Login(c, phone, "wrong")), server::kWrongPassword) << i;
  }
  EXPECT_EQ(servertest::Code(Login(c, phone, "right-password")), server::kTooManyAttempts);
  h->clock.Advance(60);
  EXPECT_EQ(servertest::Code(Login(c, phone, "wrong")), server::kWrongPassword);
  h->clock.Advance(60);
  EXPECT_EQ(servertest::Code(Login(c, phone, "right-password")), server::kTooManyAttempts);
  h->clock.Advance(60);
  EXPECT_EQ(servertest::Code(Login(c, phone, "right-password")), 200);
  // A success starts the count again.
  EXPECT_EQ(servertest::Code(Login(c, phone, "wrong")), server::kWrongPassword);
  EXPECT_EQ(servertest::Code(Login(c, phone, "right-password")), 200);
  // A digest that is not 32 hex characters is a wrong password, and so is an unknown phone.
  auto raw =
      h->Send(c, wire::kPathUserPhoneLogin, wire::UserPhoneLoginSend{phone, "right-password", "d"});
  EXPECT_EQ(servertest::Code(raw), server::kWrongPassword);
  EXPECT_EQ(servertest::Code(Login(c, "13400000001", "x")), server::kPhoneUnknown);
}

TEST_P(AccountWire, LoginsPerAddressAreLimited) {
  auto c = h->Client();
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(servertest::Code(Login(c, "13300000000", "x")), server::kPhoneUnknown) << i;
  }
  EXPECT_EQ(servertest::Code(Login(c, "13300000000", "x")), server::kTooManyAttempts);
  EXPECT_EQ(servertest::Code(Register(c, "13300000000", "123456")), server::kTooManyAttempts);
  h->clock.Advance(301);
  EXPECT_EQ(servertest::Code(Login(c, "13300000000", "x")), server::kPhoneUnknown);
}

// Behind a load balancer the limits count the client it names, and only a trusted one is believed.
TEST(AccountProxy, ForwardedClientAddressFromTrustedProxiesOnly) {
  for (bool trusted : {false, true}) {
    HarnessOptions options;
    if (trusted) options.trustedProxies = {"127.0.0.1"};
    ServerHarness h(options);
    auto c = h.Client();
    int refused = 0;
    for (int i = 0; i < 40; ++i) {
      auto body = wire::EncodeRequest(wire::UserPhoneLoginSend{"13300000000", Md5Hex("x"), "d"},
                                      wire::kDefaultMask);
      auto res = c.Request("POST", std::string(wire::kPathUserPhoneLogin),
                           std::string(body.begin(), body.end()),
                           {{"Content-Type", "application/x-msgpack"},
                            {"X-Forwarded-For", "198.51.100.7, 10.0.0." + std::to_string(i)}});
      auto reply = wire::DecodeReply(
          std::span(reinterpret_cast<const std::uint8_t*>(res.body.data()), res.body.size()),
          wire::kDefaultMask);
      ASSERT_TRUE(reply);
      if ((*reply)[0] == server::kTooManyAttempts) ++refused;
    }
    EXPECT_EQ(refused, trusted ? 0 : 10) << trusted;
  }
}

// A client's own X-Forwarded-For field comes before the one a proxy adds: only the last field's
// last entry names the client.
TEST(AccountProxy, OnlyTheLastForwardedFieldCounts) {
  HarnessOptions options;
  options.trustedProxies = {"127.0.0.1"};
  ServerHarness h(options);
  auto c = h.Client();
  const auto body = wire::EncodeRequest(wire::UserPhoneLoginSend{"13300000000", Md5Hex("x"), "d"},
                                        wire::kDefaultMask);
  int refused = 0;
  for (int i = 0; i < 35; ++i) {
    const std::string got =
        c.Raw(std::string("POST ") + std::string(wire::kPathUserPhoneLogin) +
              " HTTP/1.1\r\nHost: x\r\nConnection: close\r\nContent-Type: application/x-msgpack\r\n"
              "X-Forwarded-For: 198.51.100.7\r\nX-Forwarded-For: 10.0.1." +
              std::to_string(i) + "\r\nContent-Length: " + std::to_string(body.size()) +
              "\r\n\r\n" + std::string(body.begin(), body.end()));
    const std::size_t at = got.find("\r\n\r\n");
    ASSERT_NE(at, std::string::npos) << got;
    auto reply = wire::DecodeReply(
        std::span(reinterpret_cast<const std::uint8_t*>(got.data()) + at + 4, got.size() - at - 4),
        wire::kDefaultMask);
    ASSERT_TRUE(reply);
    if ((*reply)[0] == server::kTooManyAttempts) ++refused;
  }
  EXPECT_EQ(refused, 0);
}

TEST_P(AccountWire, MalformedRequestsAreAnsweredWithoutTheDatabase) {
  auto c = h->Client();
  auto heartbeat =
      wire::EncodeRequest(wire::PingPongSend{"1", std::string(64, 'a')}, wire::kDefaultMask);
  auto truncated = heartbeat;
  truncated.resize(truncated.size() / 2);
  auto unmasked = heartbeat;
  wire::Mask(unmasked, wire::kDefaultMask);
  auto login =
      wire::EncodeRequest(wire::UserPhoneLoginSend{"13800138000", "x", "d"}, wire::kDefaultMask);
  auto code =
      wire::EncodeRequest(wire::GetVerificationCodeSend{"13800138000", 1}, wire::kDefaultMask);
  const struct {
    const char* name;
    std::string_view path;
    wire::Bytes body;
  } cases[] = {
      {"empty", wire::kPathHeartBeat, {}},
      {"truncated", wire::kPathHeartBeat, truncated},
      {"unmasked", wire::kPathHeartBeat, unmasked},
      {"login record on the heartbeat", wire::kPathHeartBeat, login},
      {"heartbeat record on the login", wire::kPathUserPhoneLogin, heartbeat},
      {"code record on the registration", wire::kPathUserPhoneRegister, code},
      {"text where the purpose is a number", wire::kPathGetPhoneSmsCode, heartbeat},
      {"noise", wire::kPathUserModifyPwd, wire::Bytes(300, 0xc1)},
  };
  for (const auto& t : cases) {
    auto res = c.Post(std::string(t.path), t.body);
    ASSERT_EQ(res.status, 200) << t.name;
    auto reply = wire::DecodeReply(
        std::span(reinterpret_cast<const std::uint8_t*>(res.body.data()), res.body.size()),
        wire::kDefaultMask);
    ASSERT_TRUE(reply) << t.name;
    EXPECT_EQ((*reply)[0], server::kMalformed) << t.name;
    EXPECT_FALSE((*reply)[1].get<std::string>().empty());
  }
  // Other paths, methods and content types get HTTP errors.
  EXPECT_EQ(c.Post("/zelk/v1/unknown", heartbeat).status, 404);
  EXPECT_EQ(c.Post(std::string(wire::kPathHeartBeat), heartbeat, "application/json").status, 415);
  EXPECT_EQ(c.Get(std::string(wire::kPathHeartBeat)).status, 405);
  EXPECT_EQ(h->db->count, 0);

  // A body over the limit is refused and its connection closed; the server carries on.
  auto big = c.Post(std::string(wire::kPathHeartBeat), wire::Bytes(1 << 20, 0x11));
  EXPECT_TRUE(big.status == 413 || big.status == 0) << big.status;
  EXPECT_FALSE(big.keepAlive);
  auto garbage = TestClient(h->server->AccountPort(), h->caFile).Raw("NOT HTTP AT ALL\r\n\r\n");
  EXPECT_NE(garbage.find("400"), std::string::npos);
  EXPECT_EQ(h->db->count, 0);
  auto again = TestClient(h->server->AccountPort(), h->caFile);
  EXPECT_EQ(servertest::Code(Beat(again, "1", std::string(64, 'a'))), server::kSessionInvalid);
}

// Account replies follow each request's connection rule: pipelined requests on one connection
// get one whole reply each, and the connection closes after the one that asked for it.
TEST_P(AccountWire, RepliesKeepOrCloseTheConnectionAsAsked) {
  auto heartbeat =
      wire::EncodeRequest(wire::PingPongSend{"1", std::string(64, 'a')}, wire::kDefaultMask);
  auto request = [&](const std::string& version, const std::string& connection) {
    std::string out = "POST " + std::string(wire::kPathHeartBeat) + " " + version +
                      "\r\nHost: test\r\nContent-Type: application/x-msgpack\r\n";
    if (!connection.empty()) out += "Connection: " + connection + "\r\n";
    out += "Content-Length: " + std::to_string(heartbeat.size()) + "\r\n\r\n";
    out.append(heartbeat.begin(), heartbeat.end());
    return out;
  };
  struct Case {
    std::string version, firstConnection, secondConnection, expectedFirst, expectedSecond;
  };
  const Case cases[] = {
      {"HTTP/1.1", "", "close", "", "Connection: close\r\n"},
      {"HTTP/1.0", "keep-alive", "", "Connection: keep-alive\r\n", ""},
  };
  for (const auto& t : cases) {
    // Raw returns once the server has closed, so a server that kept the connection open fails.
    const std::string got =
        TestClient(h->server->AccountPort(), h->caFile)
            .Raw(request(t.version, t.firstConnection) + request(t.version, t.secondConnection));
    std::size_t at = 0;
    for (const auto* expected : {&t.expectedFirst, &t.expectedSecond}) {
      SCOPED_TRACE(t.version + " reply at " + std::to_string(at));
      ASSERT_EQ(got.compare(at, t.version.size() + 7, t.version + " 200 OK"), 0) << got;
      const std::size_t headerEnd = got.find("\r\n\r\n", at);
      ASSERT_NE(headerEnd, std::string::npos);
      const std::string header = got.substr(at, headerEnd - at + 2);
      EXPECT_NE(header.find("Content-Type: application/x-msgpack\r\n"), std::string::npos);
      EXPECT_EQ(header.find("Connection:") == std::string::npos, expected->empty()) << header;
      if (!expected->empty()) {
        EXPECT_NE(header.find(*expected), std::string::npos) << header;
      }
      const std::size_t lengthAt = header.find("Content-Length: ");
      ASSERT_NE(lengthAt, std::string::npos);
      const std::size_t length = std::stoul(header.substr(lengthAt + 16));
      auto reply = wire::DecodeReply(
          std::span(reinterpret_cast<const std::uint8_t*>(got.data()) + headerEnd + 4, length),
          wire::kDefaultMask);
      ASSERT_TRUE(reply);
      EXPECT_EQ((*reply)[0], server::kSessionInvalid);
      at = headerEnd + 4 + length;
    }
    EXPECT_EQ(at, got.size());
  }
}

TEST_P(AccountWire, ConcurrentRegistrationsOfOnePhoneMakeOneAccount) {
  auto c = h->Client();
  const std::string phone = "13200000000";
  ASSERT_EQ(servertest::Code(Code(c, phone, 1)), 200);
  const std::string code = h->sms.Last(phone, 1);
  constexpr int kClients = 8;
  std::vector<int> results(kClients, -1);
  std::vector<std::thread> threads;
  for (int i = 0; i < kClients; ++i) {
    threads.emplace_back([&, i] {
      auto client = h->Client();
      auto body = wire::EncodeRequest(
          wire::SignUpSend{phone, code, "password" + std::to_string(i), "d"}, wire::kDefaultMask);
      auto res = client.Post(std::string(wire::kPathUserPhoneRegister), body);
      auto reply = wire::DecodeReply(
          std::span(reinterpret_cast<const std::uint8_t*>(res.body.data()), res.body.size()),
          wire::kDefaultMask);
      results[i] = reply ? (*reply)[0].get<int>() : -1;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::count(results.begin(), results.end(), 200), 1);
  for (int r : results) {
    EXPECT_TRUE(r == 200 || r == server::kCodeExpired || r == server::kPhoneRegistered) << r;
  }
  EXPECT_EQ(Accounts(phone), 1);
}

// Attempts that run at the same time are limited exactly as the same attempts one after another:
// wrong passwords for one phone (five are checked, then the phone waits), and logins from one
// address to many phones (thirty in five minutes).
TEST_P(AccountWire, ConcurrentAttemptsAreLimitedAsSequentialOnes) {
  // Each check of a password takes 100 ms, so the attempts overlap: all of them pass the first
  // look at the count long before the first hash is done.
  struct SlowHasher : server::InProcessHasher {
    bool Verify(const std::string& hash, std::string_view secret) override {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      return InProcessHasher::Verify(hash, secret);
    }
  } slow;
  HarnessOptions options{GetParam(), server::crypto::HashLimits::Minimal(), {}, &slow, {}};
  options.tune = [](server::NetConfig& net) { net.workThreads = 4; };
  h = std::make_unique<ServerHarness>(options);
  {
    auto c = h->Client();
    h->RegisterAccount(c, "13500000000", "right-password");
  }
  auto concurrently = [&](int n, const std::function<json(TestClient&, int)>& attempt) {
    std::vector<int> codes(static_cast<std::size_t>(n), -1);
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) {
      threads.emplace_back([&, i] {
        auto client = h->Client();
        codes[static_cast<std::size_t>(i)] = servertest::Code(attempt(client, i));
      });
    }
    for (auto& t : threads) t.join();
    std::map<int, int> counts;
    for (int code : codes) ++counts[code];
    return counts;
  };
  auto wrong = concurrently(
      20, [&](TestClient& c, int) { return Login(c, "13500000000", "wrong-password"); });
  EXPECT_EQ(wrong,
            (std::map<int, int>{{server::kWrongPassword, 5}, {server::kTooManyAttempts, 15}}));
  auto c = h->Client();  // the phone waits a minute from the fifth failure
  EXPECT_EQ(servertest::Code(Login(c, "13500000000", "right-password")), server::kTooManyAttempts);
  h->clock.Advance(60);
  EXPECT_EQ(servertest::Code(Login(c, "13500000000", "right-password")), 200);

  h->clock.Advance(301);
  auto spread = concurrently(40, [&](TestClient& c, int i) {
    return Login(c, "136000000" + std::to_string(10 + i), "x");
  });
  EXPECT_EQ(spread,
            (std::map<int, int>{{server::kPhoneUnknown, 30}, {server::kTooManyAttempts, 10}}));
  h.reset();  // before the hasher it uses
}

// A registration or reset whose password hashing fails (the server dies or its hashing process
// is gone) leaves the code unspent: the same code works on the next try.
TEST(AccountCode, ACodeIsSpentOnlyWithTheAccountChange) {
  struct FailingOnce : server::PasswordHasher {
    std::atomic<int> failures{0};
    server::InProcessHasher inner;
    std::string Hash(std::string_view secret, const server::crypto::HashLimits& limits) override {
      if (failures > 0) {
        --failures;
        throw std::runtime_error("hashing process gone (test)");
      }
      return inner.Hash(secret, limits);
    }
    bool Verify(const std::string& hash, std::string_view secret) override {
      return inner.Verify(hash, secret);
    }
  } hasher;
  HarnessOptions options;
  options.hasher = &hasher;
  ServerHarness h(options);
  auto c = h.Client();
  const std::string phone = "13700000000";
  for (int purpose : {1, 2}) {
    ASSERT_EQ(
        Code(h.Send(c, wire::kPathGetPhoneSmsCode, wire::GetVerificationCodeSend{phone, purpose})),
        200);
    const std::string code = h.sms.Last(phone, purpose);
    auto send = [&] {
      return purpose == 1 ? h.Send(c, wire::kPathUserPhoneRegister,
                                   wire::SignUpSend{phone, code, "password1", "d"})
                          : h.Send(c, wire::kPathUserModifyPwd,
                                   wire::RetrievePswSend{phone, code, "password2"});
    };
    hasher.failures = 1;
    EXPECT_EQ(Code(send()), server::kServerBusy) << purpose;
    EXPECT_EQ(Code(send()), 200) << purpose;
    // Spent now.
    EXPECT_EQ(Code(send()), purpose == 1 ? server::kPhoneRegistered : server::kCodeExpired)
        << purpose;
    h.clock.Advance(61);
  }
}

// A TLS client that sends one request and does not wait for the answer.
struct RawTlsClient {
  boost::asio::io_context ioc;
  boost::asio::ssl::context ctx{boost::asio::ssl::context::tls_client};
  std::optional<boost::asio::ssl::stream<boost::asio::ip::tcp::socket>> stream;
  RawTlsClient(int port, const std::string& caFile) {
    ctx.load_verify_file(caFile);
    stream.emplace(ioc, ctx);
    stream->next_layer().connect(boost::asio::ip::tcp::endpoint(
        boost::asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(port)));
    stream->handshake(boost::asio::ssl::stream_base::client);
  }
  void Send(const std::string& path, const std::vector<std::uint8_t>& body) {
    std::string request = "POST " + path +
                          " HTTP/1.1\r\nHost: x\r\nContent-Type: application/x-msgpack\r\n"
                          "Content-Length: " +
                          std::to_string(body.size()) + "\r\n\r\n";
    request.append(body.begin(), body.end());
    boost::asio::write(*stream, boost::asio::buffer(request));
  }
};

// Password checks wait in a bounded queue: one beyond it is answered busy at once (and not held
// against the phone), and a queued check whose client has hung up is never computed.
TEST(AccountHashing, TheQueueIsBoundedAndGoneClientsAreDropped) {
  struct HeldHasher : server::InProcessHasher {
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    int verifies = 0;
    bool Verify(const std::string& hash, std::string_view secret) override {
      std::unique_lock lock(mutex);
      ++verifies;
      changed.notify_all();
      changed.wait(lock, [&] { return released; });
      return InProcessHasher::Verify(hash, secret);
    }
  } held;
  HarnessOptions options;
  options.hasher = &held;
  options.tune = [](server::NetConfig& net) {
    net.workThreads = 1;
    net.hashQueue = 1;
  };
  ServerHarness h(options);
  {
    auto c = h.Client();
    h.RegisterAccount(c, "13900000000", "right-password");
  }
  auto login = [&](TestClient& c) {
    return Code(h.Send(c, wire::kPathUserPhoneLogin,
                       wire::UserPhoneLoginSend{"13900000000", Md5Hex("wrong"), "d"}));
  };
  // The first check runs (and is held), the second waits in the queue.
  std::thread first([&] {
    auto c = h.Client();
    EXPECT_EQ(login(c), server::kWrongPassword);
  });
  {
    std::unique_lock lock(held.mutex);
    held.changed.wait(lock, [&] { return held.verifies == 1; });
  }
  auto waiting = std::make_unique<RawTlsClient>(h.server->AccountPort(), h.caFile);
  waiting->Send(std::string(wire::kPathUserPhoneLogin),
                wire::EncodeRequest(wire::UserPhoneLoginSend{"13900000000", Md5Hex("x"), "d"},
                                    wire::kDefaultMask));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // it reaches the queue
  auto c = h.Client();
  EXPECT_EQ(login(c), server::kServerBusy);
  waiting.reset();  // hangs up while queued
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  {
    std::lock_guard lock(held.mutex);
    held.released = true;
  }
  held.changed.notify_all();
  first.join();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_EQ(held.verifies, 1);
  // The busy and the dropped attempts were not counted: four more wrong ones are still free.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(login(c), server::kWrongPassword) << i;
}

}  // namespace
}  // namespace servertest
