// The account screens of the booted application against a real ovisel-server --dev: sign up
// with the code from the server's outbox, land on the hall with the heartbeat answered, come
// back to the login screen and log in again with the remembered login. Simulated frames, a real
// network.
#include <gtest/gtest.h>

#include "AppHarness.h"
#include "ServerProcess.h"
#include "account/AccountRequests.h"
#include "account/AccountSettings.h"
#include "account/AccountStartup.h"
#include "account/LoginCtrl.h"
#include "account/MessagePack.h"
#include "account/PrivateAutoCtrl.h"
#include "account/SignUpCtrl.h"
#include "account/WWW.h"
#include "data/MD5.h"
#include "engine/Application.h"
#include "engine/CredentialStore.h"
#include "engine/WebRequest.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"
#include "ui/LoginBinder.h"

namespace accounttest {
namespace {

using namespace Http2;
using testing_support::AppHarness;

// Plays a user who taps and types through the account screens while a server process answers.
// SetUp starts the server, boots the application and leaves the login screen free to use; the test
// then alternates taps with Pump, which runs frames until the screens show the answer. Settings
// and the credential store must be in place before the boot, and the real client replaces the
// harness transport only after it. Session data is read from the static CallBackInfo, which each
// login overwrites. This mask goes into both the server's settings and the client's, and the two
// must agree.
constexpr std::uint8_t kMask = 0x3C;

class ScreensEndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string program = OVISEL_SERVER_PROGRAM;
    // A skip in SetUp leaves out the test body but still runs TearDown, so TearDown has to cope
    // with members that were never set.
    if (program.empty() || !fs::exists(program))
      GTEST_SKIP() << "ovisel-server is not built in this tree (configure with the server on)";
    dir_ = MakeServerFolder(kMask);
    const int port = FreePort();
    ASSERT_NE(port, 0);
    std::string error;
    server_ = std::make_unique<ServerProcess>();
    ASSERT_TRUE(server_->Start(program, dir_, port, error)) << error;

    app_ = std::make_unique<AppHarness>();
    credentials_ = std::make_shared<engine::MemoryCredentialStore>();
    engine::CredentialStore::Use(credentials_);
    engine::Application::SetRecordOnly(true);
    AccountSettings s;
    s.serverHost = "127.0.0.1";
    s.serverPort = port;
    s.caFile = (dir_ / "ca.pem").string();
    s.wireMask = kMask;
    s.webSite = "http://127.0.0.1:9480";
    AccountSettings::Use(s);
    AccountStartup::Prepare();
    ASSERT_TRUE(app_->BootToInitOver(5, AccountStartup::MakeSceneObjects));
    engine::WebRequest::SetTransport(nullptr);  // the real client from here on
    login_ = ui::CtrlManager::GetCtrl<LoginCtrl>(ui::CtrlNames::Login);
    ASSERT_NE(login_, nullptr) << "the screen table registers the login screen";
    ASSERT_TRUE(ui::CtrlManager::HasPanel(ui::CtrlNames::Login)) << "start-up opens it";
    EXPECT_EQ(ui::LoadingCtrl::loading, nullptr) << "and it closes the loading panel";
    app_->RunFor(0.6);
    // This panel may or may not be open after start-up; if it is, it is closed before the test
    // uses the login form.
    if (PrivateAutoCtrl::inst) {
      Tap(dynamic_cast<pkg::Login::UI_PrivateAuto*>(PrivateAutoCtrl::inst->view().get())
              ->m_panel->m_Btn_Close);
      app_->RunFor(0.6);
    }
  }

  // The application goes first, while the store, settings and server it uses still exist.
  void TearDown() override {
    app_.reset();
    engine::CredentialStore::Use(nullptr);
    AccountSettings::Use({});
    server_.reset();
    std::error_code ec;
    // dir_ is empty after a skip, and the error code keeps a failed removal from throwing.
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }

  // Frames until `done`, letting real answers arrive between them.
  bool Pump(const std::function<bool()>& done, int maxFrames = 600) {
    // The condition is tested before each frame, so one that already holds costs no frame.
    for (int i = 0; i < maxFrames && !done(); ++i) {
      engine::WebRequest::WaitForActivity(20);
      app_->Frame();
    }
    // Asked once more, so that a result from the very last frame still counts.
    return done();
  }
  // A failed ASSERT returns from this helper only; the test itself goes on. The extra frame lets
  // the screens react to the tap.
  void Tap(const gui::GObject* object) {
    ASSERT_TRUE(app_->Tap(object));
    app_->Frame();
  }
  static void Type(gui::GTextInput* input, const std::string& text) {
    // InsertText adds to what is there, so a field filled in earlier is emptied first.
    input->SetText("");
    input->RequestFocus();
    input->InsertText(text);
  }
  static void Agree(gui::GButton* button, AppHarness& app) {
    // A tap toggles the switch, so one that is already on must be left alone.
    if (!button->selected()) app.Tap(button);
    app.Frame();
  }
  // Exactly one hall and no login screen: a hall opened twice or a login screen left behind does
  // not pass.
  bool OnHall() const {
    const auto s = app_->Screens();
    return std::count(s.begin(), s.end(), "Hall") == 1 &&
           std::count(s.begin(), s.end(), "Login") == 0;
  }
  // Fetched from the view at each call, so the test keeps no form pointer while panels close and
  // open again.
  pkg::Login::UI_panel* Form() const {
    return dynamic_cast<pkg::Login::UI_Login*>(login_->view().get())->m_panel;
  }
  // The heartbeat's answer refreshes the server time; clear it and wait for the next one.
  bool HeartbeatAnswered() {
    // Zero serves as the mark for "no answer yet", so any non-zero time shows that the server has
    // replied.
    UserPhoneLoginRequestScript::CallBackInfo.当前服务器时间 = 0;
    return Pump([] { return UserPhoneLoginRequestScript::CallBackInfo.当前服务器时间 != 0; });
  }

  fs::path dir_;
  std::unique_ptr<ServerProcess> server_;
  std::unique_ptr<AppHarness> app_;
  std::shared_ptr<engine::MemoryCredentialStore> credentials_;
  LoginCtrl* login_ = nullptr;
};

TEST_F(ScreensEndToEndTest, SignUpThenLogInAgainWithTheRememberedLogin) {
  const std::string phone = "13700002468";
  const std::string password = "晴天pass9";

  Tap(Form()->m_Btn_SignUp);
  app_->RunFor(0.6);
  auto* signUp = dynamic_cast<pkg::Login::UI_SignUp*>(SignUpCtrl::inst->view().get())->m_panel;
  Type(signUp->m_input_phone, phone);
  Tap(signUp->m_Btn_Get);
  // The outbox is read only once the button shows 60; before that the request may still be under
  // way and OutboxCode could return an empty string.
  ASSERT_TRUE(Pump([&] { return signUp->m_Btn_Get->title() == "60"; })) << server_->DrainLog();
  const std::string code = OutboxCode(dir_, phone, 1);
  ASSERT_EQ(code.size(), 6u);
  Type(signUp->m_input_code, code);
  Type(signUp->m_input_password, password);
  Type(signUp->m_input_confirm, password);
  Agree(signUp->m_Switch_True, *app_);
  Tap(signUp->m_Btn_SignUp);
  ASSERT_TRUE(Pump([&] { return OnHall(); })) << ::testing::PrintToString(app_->Screens());
  // Copies, because the second login overwrites CallBackInfo and both values are compared with it
  // later.
  const std::string userId = UserPhoneLoginRequestScript::CallBackInfo.用户id;
  const std::string firstToken = UserPhoneLoginRequestScript::CallBackInfo.用户令牌;
  EXPECT_FALSE(userId.empty());
  ASSERT_TRUE(HeartbeatAnswered());
  EXPECT_EQ(login_->dot(), 0);

  // Back to the login screen (as switching account does): the session ends, the form is filled.
  ui::CtrlManager::ClosePanel("Hall");
  ui::CtrlManager::ShowPanel(nullptr, ui::CtrlNames::Login);
  app_->RunFor(0.6);
  EXPECT_FALSE(login_->PingPongRunning());
  EXPECT_EQ(Form()->m_Lb_Name->m_title->text(), phone);
  EXPECT_EQ(Form()->m_Lb_Psw->m_title->text(), password);
  Agree(Form()->m_Switch_True, *app_);
  Tap(Form()->m_Btn_Login);
  // The login screen was open again, so OnHall cannot still be true from the sign-up.
  ASSERT_TRUE(Pump([&] { return OnHall(); }));
  EXPECT_EQ(UserPhoneLoginRequestScript::CallBackInfo.用户id, userId);
  const std::string secondToken = UserPhoneLoginRequestScript::CallBackInfo.用户令牌;
  // The same user gets a new token, so this is a new session and not the old one resumed.
  EXPECT_NE(secondToken, firstToken);
  ASSERT_TRUE(HeartbeatAnswered());

  // No password, digest, token or code in the log or the preference store.
  const std::vector<std::string> secrets = {password, data::MD5::EncryptString(password),
                                            firstToken, secondToken, code};
  for (const auto& secret : secrets) {
    for (const auto& line : app_->Logs())
      EXPECT_EQ(line.text.find(secret), std::string::npos) << line.text;
    // Keys are searched as well as values, since a secret could be part of a key.
    for (const auto& [k, v] : app_->prefs().Values()) {
      EXPECT_EQ(k.find(secret), std::string::npos);
      EXPECT_EQ(v.find(secret), std::string::npos);
    }
  }
  // Two successful sign-ins leave a single entry, so the second one adds no further copy.
  EXPECT_EQ(credentials_->Secrets().size(), 1u) << "the password lives in the keyring only";
}

}  // namespace
}  // namespace accounttest
