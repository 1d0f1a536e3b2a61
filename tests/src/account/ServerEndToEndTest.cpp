// The account requests against a real ovisel-server --dev on a free loopback port: a code from
// the server's SMS outbox, registration, the heartbeat, logging in again, and a refused
// heartbeat ending the session. The frame loop runs on simulated time; only the network is real.
#include <gtest/gtest.h>

#include "ServerProcess.h"
#include "account/AccountRequests.h"
#include "account/AccountSettings.h"
#include "account/MessagePack.h"
#include "account/SessionHeartbeat.h"
#include "account/WWW.h"
#include "data/MD5.h"
#include "engine/Log.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"
#include "ui/ToastSink.h"

namespace accounttest {
namespace {

using namespace Http2;

constexpr std::uint8_t kMask = 77;  // written to the server's settings too

class ServerEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string program = OVISEL_SERVER_PROGRAM;
    if (program.empty() || !fs::exists(program))
      GTEST_SKIP() << "ovisel-server is not built in this tree (configure with the server on)";
    dir_ = MakeServerFolder(kMask);
    port_ = FreePort();
    ASSERT_NE(port_, 0);
    std::string error;
    server_ = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server_->Start(program, dir_, port_, error)) << error;

    engine::Runtime::Reset();
    engine::WebRequest::SetTransport(nullptr);  // the real client
    AccountSettings s;
    s.serverHost = "127.0.0.1";
    s.serverPort = port_;
    s.caFile = (dir_ / "ca.pem").string();
    s.wireMask = kMask;
    AccountSettings::Use(s);
    RegisterFormatters();
    www_ = std::make_unique<WWW>();
    engine::Log::SetQuiet(true);
    engine::Log::StartCapture();
    engine::Log::ClearCapture();
    ui::ToastSink::Install(
        [this](const std::string& msg, std::int32_t) { toasts_.push_back(msg); });
  }

  void TearDown() override {
    ui::ToastSink::Install({});
    engine::Log::StopCapture();
    heartbeat_.reset();
    www_.reset();
    engine::Runtime::Reset();
    AccountSettings::Use({});
    server_.reset();
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  // Runs simulated frames until `done`, letting real answers arrive between them.
  bool RunUntil(const std::function<bool()>& done, int maxFrames = 900) {
    for (int i = 0; i < maxFrames && !done(); ++i) {
      engine::WebRequest::WaitForActivity(50);
      engine::Runtime::Get().Step(1.0 / 30);
    }
    return done();
  }

  std::string OutboxCode(const std::string& phone, int purpose) {
    return accounttest::OutboxCode(dir_, phone, purpose);
  }

  fs::path dir_;
  int port_ = 0;
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<WWW> www_;
  std::unique_ptr<SessionHeartbeat> heartbeat_;
  std::vector<std::string> toasts_;
};

TEST_F(ServerEndToEndTest, RegisterKeepAliveAndLogInAgain) {
  const std::string phone = "13800001234";
  const std::string password = "gr33n-Apple";
  const std::string device = "e2e-device-1";

  std::optional<int> codeReply;
  GetVerificationCodeScript::Request({phone, GetVerificationCodeScript::kRegistration},
                                     [&](int code) { codeReply = code; });
  ASSERT_TRUE(RunUntil([&] { return codeReply.has_value(); })) << server_->DrainLog();
  ASSERT_EQ(*codeReply, 200);
  const std::string smsCode = OutboxCode(phone, 1);
  ASSERT_EQ(smsCode.size(), 6u);

  std::optional<int> signUpCode;
  nlohmann::json signUpReply;
  SignUpScript::Request({phone, smsCode, password, device}, [&](int code, const nlohmann::json& r) {
    signUpCode = code;
    signUpReply = r;
  });
  ASSERT_TRUE(RunUntil([&] { return signUpCode.has_value(); }));
  ASSERT_EQ(*signUpCode, 200) << signUpReply.dump();
  auto info = UserPhoneLoginRequestScript::ReadCallBack(signUpReply);
  ASSERT_TRUE(info);
  EXPECT_FALSE(info->用户id.empty());
  EXPECT_FALSE(info->用户令牌.empty());
  UserPhoneLoginRequestScript::CallBackInfo = *info;
  UserPhoneLoginRequestScript::CallBackInfo.当前服务器时间 = 0;

  // The heartbeat is answered: the server time comes back and no beat is missed.
  int loginOpened = 0;
  heartbeat_ = std::make_unique<SessionHeartbeat>([&] { ++loginOpened; });
  heartbeat_->StartPingPong(*info);
  ASSERT_TRUE(
      RunUntil([] { return UserPhoneLoginRequestScript::CallBackInfo.当前服务器时间 != 0; }));
  EXPECT_EQ(heartbeat_->dot, 0);
  EXPECT_EQ(loginOpened, 0);
  heartbeat_->StopPingPong();

  // Logging in again with the password's digest gives the same user a new session.
  std::optional<int> loginCode;
  nlohmann::json loginReply;
  UserPhoneLoginRequestScript::SendInfo = {phone, data::MD5::EncryptString(password), device};
  UserPhoneLoginRequestScript::Request(UserPhoneLoginRequestScript::SendInfo,
                                       [&](int code, const nlohmann::json& r) {
                                         loginCode = code;
                                         loginReply = r;
                                       });
  ASSERT_TRUE(RunUntil([&] { return loginCode.has_value(); }));
  ASSERT_EQ(*loginCode, 200);
  auto again = UserPhoneLoginRequestScript::ReadCallBack(loginReply);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->用户id, info->用户id);

  // A wrong password is refused with the server's own message.
  loginCode.reset();
  UserPhoneLoginRequestScript::Request({phone, data::MD5::EncryptString("wrong-one"), device},
                                       [&](int code, const nlohmann::json&) { loginCode = code; });
  ASSERT_TRUE(RunUntil([&] { return loginCode.has_value(); }));
  EXPECT_NE(*loginCode, 200);
  EXPECT_NE(*loginCode, -1);
  ASSERT_EQ(toasts_.size(), 1u);
  EXPECT_FALSE(toasts_[0].empty());

  // A heartbeat with a token the server does not know ends the session at once.
  auto forged = *again;
  forged.用户令牌 = std::string(64, '0');
  heartbeat_->StartPingPong(forged);
  ASSERT_TRUE(RunUntil([&] { return loginOpened == 1; }));
  EXPECT_FALSE(heartbeat_->Running());
  EXPECT_EQ(toasts_.back(), "登录已失效，请重新登录");

  // Nothing secret reached the log.
  for (const auto& line : engine::Log::Captured()) {
    for (const std::string& secret :
         {password, data::MD5::EncryptString(password), info->用户令牌, again->用户令牌, smsCode}) {
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    }
  }
}

}  // namespace
}  // namespace accounttest
