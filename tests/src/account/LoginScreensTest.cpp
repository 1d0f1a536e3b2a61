// The account screens in the real application, headless: taps through the toolkit, a scripted
// account server, simulated seconds.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "AccountFixture.h"
#include "AppHarness.h"
#include "account/AccountStartup.h"
#include "account/AgreementCtrl.h"
#include "account/LoginCtrl.h"
#include "account/PrivateAutoCtrl.h"
#include "account/PrivateCtrl.h"
#include "account/RetrieveCtrl.h"
#include "account/SignUpCtrl.h"
#include "data/MD5.h"
#include "data/PrivateMod.h"
#include "data/RememberedLogin.h"
#include "engine/Application.h"
#include "engine/CredentialStore.h"
#include "engine/Device.h"
#include "engine/Runtime.h"
#include "ui/CtrlManager.h"
#include "ui/Gfgui.h"
#include "ui/LoadingCtrl.h"
#include "ui/LoginBinder.h"

namespace accounttest {
namespace {

using namespace Http2;
using testing_support::AppHarness;

const std::string kPhone = "13800001111";
const std::string kPassword = "s3cret-pw";

// Reads the asset folder for file:// and plays the account server for the rest.
class ScriptedServer {
 public:
  using Answer = std::function<engine::WebResponse(const std::string& path, const nlohmann::json&)>;
  // Called for each request that is not a file. Left empty, requests stay held until the test
  // calls transport->Reply().
  Answer answer;
  std::vector<std::pair<std::string, nlohmann::json>> requests;  // path, decoded record

  // Returns true once response is filled in, and false to leave the request unanswered.
  bool Handle(const engine::WebRequest& request, engine::WebResponse& response) {
    const std::string& url = request.url();
    if (url.rfind("file://", 0) == 0) {
      std::ifstream in(url.substr(7), std::ios::binary);
      if (!in) {
        response.result = engine::WebResult::ConnectionError;
        return true;
      }
      response.body.assign(std::istreambuf_iterator<char>(in), {});
      return true;
    }
    const std::string path = url.substr(url.find('/', std::string("https://").size()));
    wire::Bytes body(request.body().begin(), request.body().end());
    wire::Mask(body, kMask);
    nlohmann::json record = nullptr;
    // The body has no array header, so the number of fields is found by trying 0x92, 0x93 and 0x94
    // in turn. Strict parsing rejects leftover bytes: three fields under 0x92 leave one over and
    // fail, and under 0x93 they fit. A body that fits none of them is recorded as null.
    for (std::size_t fields = 2; fields <= 4 && record.is_null(); ++fields) {
      wire::Bytes full = body;
      full.insert(full.begin(), static_cast<std::uint8_t>(0x90 | fields));
      record = nlohmann::json::from_msgpack(full, true, false);
      // A discarded value is not null to the loop condition, so without this the loop would stop
      // at the first failed try.
      if (record.is_discarded()) record = nullptr;
    }
    // Recorded before the answer is looked up, so held requests are counted too.
    requests.emplace_back(path, record);
    if (!answer) return false;  // held: no answer yet
    response = answer(path, record);
    return true;
  }

  // Compares the whole path; each match adds true, which is 1.
  std::size_t Count(std::string_view path) const {
    std::size_t n = 0;
    for (const auto& [p, r] : requests) n += p == path;
    return n;
  }
};

// Boots the real application to its login screen and then routes its requests to ScriptedServer.
// Tests tap and type through the helpers, let simulated time run, and check the screens, the
// toasts and what the server received. The consent panel of a fresh installation lies over the
// form at first, so most tests begin with AcceptConsent().
class LoginScreensTest : public ::testing::Test {
 protected:
  void SetUp() override {
    app = std::make_unique<AppHarness>();
    // The fixture keeps its own reference so that a test can later make the store unavailable.
    credentials = std::make_shared<engine::MemoryCredentialStore>();
    engine::CredentialStore::Use(credentials);
    engine::Application::SetRecordOnly(true);
    // The list of opened links is shared by the whole process, so it is emptied before and after
    // each test.
    engine::Application::ClearOpenedUrls();
    // The identifier is the last field of the login and sign-up records, so it has to be fixed for
    // them to be compared whole.
    engine::Device::OverrideUniqueIdentifier("device-under-test");
    AccountSettings::Use(TestSettings());
    AccountStartup::Prepare();
    ASSERT_TRUE(app->BootToInitOver(5, AccountStartup::MakeSceneObjects));
    ASSERT_NE(WWW::www, nullptr) << "start-up made the transport";
    ASSERT_TRUE(MessagePackSerializer::DefaultOptionsInstalled());
    // Installed after the boot, so server.requests holds nothing from start-up.
    transport = std::make_shared<engine::ScriptedWebTransport>(
        [this](const engine::WebRequest& r, engine::WebResponse& out) {
          return server.Handle(r, out);
        });
    engine::WebRequest::SetTransport(transport);
    login = ui::CtrlManager::GetCtrl<LoginCtrl>(ui::CtrlNames::Login);
    ASSERT_NE(login, nullptr) << "the screen table registers the login screen";
    ASSERT_TRUE(ui::CtrlManager::HasPanel(ui::CtrlNames::Login)) << "start-up opens it";
    EXPECT_EQ(ui::LoadingCtrl::loading, nullptr) << "and it closes the loading panel";
    app->RunFor(0.6);
  }

  void TearDown() override {
    // The application ends first, while the credential store, device and settings it was using are
    // still in place.
    app.reset();
    engine::CredentialStore::Use(nullptr);
    engine::Application::ClearOpenedUrls();
    engine::Device::Reset();
    AccountSettings::Use({});
  }

  // Null when the login view is missing or of another type. Call it again after the screen has
  // been reopened instead of keeping the pointer.
  pkg::Login::UI_panel* Form() const {
    auto* v = dynamic_cast<pkg::Login::UI_Login*>(login->view().get());
    return v ? v->m_panel : nullptr;
  }
  // inst is null while no sign-up panel is open, and so is the result.
  static pkg::Login::UI_SignUpPanel* SignUpForm() {
    auto* v = SignUpCtrl::inst
                  ? dynamic_cast<pkg::Login::UI_SignUp*>(SignUpCtrl::inst->view().get())
                  : nullptr;
    return v ? v->m_panel : nullptr;
  }
  static pkg::Login::UI_RetrievePanel* RetrieveForm() {
    auto* v = RetrieveCtrl::inst
                  ? dynamic_cast<pkg::Login::UI_Retrieve*>(RetrieveCtrl::inst->view().get())
                  : nullptr;
    return v ? v->m_panel : nullptr;
  }

  // Typing into a field: it takes the focus, then gets the text.
  void Type(gui::GTextInput* input, const std::string& text) {
    ASSERT_NE(input, nullptr);
    // InsertText adds to what the field holds, so a prefilled value or an earlier entry has to be
    // cleared first.
    input->SetText("");
    input->RequestFocus();
    input->InsertText(text);
  }
  void Tap(const gui::GObject* object) {
    // A failed ASSERT in a helper leaves only the helper; the test that called it goes on.
    ASSERT_TRUE(app->Tap(object));
    app->Frame();
  }
  // A tap toggles the switch, so it is tapped only when its state differs from the one wanted.
  void SetSwitch(gui::GButton* button, bool on) {
    if (button->selected() != on) Tap(button);
    ASSERT_EQ(button->selected(), on);
  }
  // Accepts the consent panel that a fresh installation shows.
  void AcceptConsent() {
    // Without a consent panel there is nothing to accept, so the call does no harm then.
    if (!PrivateAutoCtrl::inst) return;
    auto* consent = dynamic_cast<pkg::Login::UI_PrivateAuto*>(PrivateAutoCtrl::inst->view().get());
    Tap(consent->m_panel->m_Btn_Close);
    app->RunFor(0.6);
  }
  void ReopenLogin() {
    login->Close();
    ui::CtrlManager::ShowPanel(nullptr, ui::CtrlNames::Login);
    app->RunFor(0.6);
  }
  std::vector<std::string> ShownToasts() const { return app->Toasts(); }
  // Looks only at the toasts the harness reports now, so call it before the wanted one has ended.
  bool Shown(const std::string& toast) const {
    auto t = app->Toasts();
    return std::find(t.begin(), t.end(), toast) != t.end();
  }
  // Set server.answer first: the 0.2 s at the end are for the request and its answer, and with no
  // answer set the request would stay held.
  void LogIn(const std::string& phone, const std::string& password) {
    auto* f = Form();
    Type(f->m_Lb_Name->m_title, phone);
    Type(f->m_Lb_Psw->m_title, password);
    SetSwitch(f->m_Switch_True, true);
    Tap(f->m_Btn_Login);
    app->RunFor(0.2);
  }
  static engine::WebResponse Success() { return Ok(Reply(200, "成功", LoginData())); }

  std::unique_ptr<AppHarness> app;
  std::shared_ptr<engine::MemoryCredentialStore> credentials;
  std::shared_ptr<engine::ScriptedWebTransport> transport;
  ScriptedServer server;
  // Not owned. The same controller is used while its panel is closed and after it is reopened, but
  // a new application run needs a new lookup.
  LoginCtrl* login = nullptr;
};

TEST_F(LoginScreensTest, ConsentPanelComesBackUntilAccepted) {
  ASSERT_NE(PrivateAutoCtrl::inst, nullptr) << "a fresh installation asks for consent";
  // Looks the panel up on each call, because the one shown after ReopenLogin is a new object. inst
  // must not be null when this is called.
  auto consent = [] {
    return dynamic_cast<pkg::Login::UI_PrivateAuto*>(PrivateAutoCtrl::inst->view().get())->m_panel;
  };
  Tap(consent()->m_Btn_Agreement);
  Tap(consent()->m_Btn_Private);
  // Both links start with the webSite value from TestSettings.
  EXPECT_EQ(engine::Application::OpenedUrls(),
            (std::vector<std::string>{"http://pages.test:9480/zelk_UserAgreement.html",
                                      "http://pages.test:9480/zelk_PrivacyPolicy.html"}));
  // Back: the panel closes, the flag stays, and the next visit shows it again.
  PrivateAutoCtrl::inst->Back();
  app->RunFor(0.5);
  EXPECT_EQ(PrivateAutoCtrl::inst, nullptr);
  EXPECT_TRUE(data::PrivateMod::ShowPrivate());
  ReopenLogin();
  ASSERT_NE(PrivateAutoCtrl::inst, nullptr);
  // Accepting: gone for good, and agreed: the login form's switch is on.
  EXPECT_FALSE(Form()->m_Switch_True->selected());
  Tap(consent()->m_Btn_Close);
  app->RunFor(0.5);
  EXPECT_EQ(PrivateAutoCtrl::inst, nullptr);
  EXPECT_FALSE(data::PrivateMod::ShowPrivate());
  EXPECT_TRUE(Form()->m_Switch_True->selected());
  ReopenLogin();
  EXPECT_EQ(PrivateAutoCtrl::inst, nullptr);
  EXPECT_FALSE(engine::Application::IsQuitRequested());
}

// A store that cannot keep the acceptance (read-only or full): the panel closes for this run and
// the user is told it will be asked again.
TEST_F(LoginScreensTest, AConsentThatCannotBeSavedIsTold) {
  ASSERT_NE(PrivateAutoCtrl::inst, nullptr);
  // Only writing a string fails; reading and everything else work as in the memory store.
  struct FullStore : engine::MemoryPlayerPrefs {
    void SetString(const std::string&, const std::string&) override {
      throw std::runtime_error("database or disk is full");
    }
  };
  // Swapped in once the panel is up, so the decision to show it came from the working store and
  // just the saving of the acceptance fails.
  engine::PlayerPrefs::Use(std::make_shared<FullStore>());
  Tap(dynamic_cast<pkg::Login::UI_PrivateAuto*>(PrivateAutoCtrl::inst->view().get())
          ->m_panel->m_Btn_Close);
  app->RunFor(0.5);
  EXPECT_EQ(PrivateAutoCtrl::inst, nullptr);
  EXPECT_TRUE(Shown(std::string(PrivateAutoCtrl::kNotSavedToast)));
  EXPECT_TRUE(app->LogHas("the consent could not be saved: database or disk is full"));
}

TEST_F(LoginScreensTest, DecliningTheConsentQuits) {
  ASSERT_NE(PrivateAutoCtrl::inst, nullptr);
  Tap(dynamic_cast<pkg::Login::UI_PrivateAuto*>(PrivateAutoCtrl::inst->view().get())
          ->m_panel->m_Btn_Quit);
  EXPECT_TRUE(engine::Application::IsQuitRequested());
  // Declining stores nothing, so the next start would ask again.
  EXPECT_TRUE(data::PrivateMod::ShowPrivate());
  // The quit request belongs to the process, not to the harness, and would otherwise be seen by
  // later tests.
  engine::Application::ClearQuit();
}

TEST_F(LoginScreensTest, LoginNeedsTheAgreementAndSendsTheDigest) {
  AcceptConsent();
  // A refusal keeps the login form open, so the same fields can be used for both attempts.
  server.answer = [](const std::string&, const nlohmann::json&) {
    return Ok(Reply(401, "密码错误"));
  };
  auto* f = Form();
  // A click on a label starts typing in its field.
  Tap(f->m_Lb_Psw);
  EXPECT_TRUE(f->m_Lb_Psw->m_title->focused());
  Tap(f->m_Lb_Name);
  EXPECT_TRUE(f->m_Lb_Name->m_title->focused());
  Type(f->m_Lb_Name->m_title, kPhone);
  Type(f->m_Lb_Psw->m_title, kPassword);
  // Accepting the consent has already turned the switch on, so it is turned off here to reach the
  // agreement check.
  SetSwitch(f->m_Switch_True, false);
  Tap(f->m_Btn_Login);
  app->RunFor(0.2);
  EXPECT_TRUE(Shown("请同意隐私协议"));
  EXPECT_EQ(server.Count(UserPhoneLoginRequestScript::kPath), 0u) << "nothing is sent";

  SetSwitch(f->m_Switch_True, true);
  Tap(f->m_Btn_Login);
  app->RunFor(0.2);
  ASSERT_EQ(server.Count(UserPhoneLoginRequestScript::kPath), 1u);
  // The record is phone, digest of the password and device identifier, in that order.
  EXPECT_EQ(server.requests.back().second,
            nlohmann::json({kPhone, data::MD5::EncryptString(kPassword), "device-under-test"}));
  EXPECT_EQ(UserPhoneLoginRequestScript::SendInfo.手机号, kPhone);
  EXPECT_TRUE(Shown("密码错误"));
  EXPECT_EQ(app->Screens(), std::vector<std::string>{"Login"}) << "the form stays for correction";
}

TEST_F(LoginScreensTest, OnlyASuccessfulLoginIsRememberedAndPrefillsTheNextVisit) {
  AcceptConsent();
  // An older login is stored first, so a refused attempt that overwrote it would be noticed.
  data::RememberedLogin::Save("13900000000", "old-password");
  int heartbeats = 0;
  server.answer = [&](const std::string& path, const nlohmann::json& record) {
    // The beat's time, 1'700'000'999, differs from the login reply's 1'700'000'000, so the check
    // further down can tell that the beat updated it.
    if (path == PingPongRequestScript::kPath) {
      ++heartbeats;
      return Ok(Reply(200, "", nlohmann::json::array({1'700'000'999})));
    }
    // Field 1 of the login record is the digest, so only kPassword is let in.
    if (record[1] != data::MD5::EncryptString(kPassword)) return Ok(Reply(401, "密码错误"));
    return Success();
  };
  LogIn(kPhone, "wrong-password");
  auto kept = data::RememberedLogin::Load();
  ASSERT_TRUE(kept);
  EXPECT_EQ(kept->Name, "13900000000");
  EXPECT_EQ(kept->Pass, "old-password");
  EXPECT_FALSE(login->PingPongRunning());

  LogIn(kPhone, kPassword);
  auto remembered = data::RememberedLogin::Load();
  ASSERT_TRUE(remembered);
  EXPECT_EQ(remembered->Name, kPhone);
  EXPECT_EQ(remembered->Pass, kPassword);
  const auto screens = app->Screens();
  // Only Login and Hall are counted, so other open screens do not matter here.
  EXPECT_EQ(std::count(screens.begin(), screens.end(), "Login"), 0);
  EXPECT_EQ(std::count(screens.begin(), screens.end(), "Hall"), 1);
  EXPECT_EQ(UserPhoneLoginRequestScript::CallBackInfo.用户id, "10001");
  EXPECT_TRUE(login->PingPongRunning());
  EXPECT_EQ(login->pp().用户令牌, "tok-5f1e");
  // LogIn runs 0.2 s after the tap, far less than the 30 s between beats, so this one did not wait
  // for the interval.
  EXPECT_EQ(heartbeats, 1) << "the first beat goes out at once";
  EXPECT_EQ(UserPhoneLoginRequestScript::CallBackInfo.当前服务器时间, 1'700'000'999);

  // The next visit fills both fields; without a keyring, the phone number only.
  ui::CtrlManager::ClosePanel("Hall");
  ui::CtrlManager::ShowPanel(nullptr, ui::CtrlNames::Login);
  app->RunFor(0.6);
  EXPECT_FALSE(login->PingPongRunning()) << "showing the login screen ends the session";
  EXPECT_EQ(Form()->m_Lb_Name->m_title->text(), kPhone);
  EXPECT_EQ(Form()->m_Lb_Psw->m_title->text(), kPassword);
  // The phone number is still filled in after this, so it does not depend on the credential store;
  // the password does.
  credentials->SetAvailable(false);
  ReopenLogin();
  EXPECT_EQ(Form()->m_Lb_Name->m_title->text(), kPhone);
  EXPECT_EQ(Form()->m_Lb_Psw->m_title->text(), "");
  // No password, digest or token in the log or the preference store.
  for (const std::string& secret :
       {kPassword, data::MD5::EncryptString(kPassword), std::string("tok-5f1e")}) {
    // find() also catches a secret inside a longer text, and keys are searched as well as values.
    for (const auto& line : app->Logs()) EXPECT_EQ(line.text.find(secret), std::string::npos);
    for (const auto& [k, v] : app->prefs().Values()) {
      EXPECT_EQ(k.find(secret), std::string::npos);
      EXPECT_EQ(v.find(secret), std::string::npos);
    }
  }
}

// The keyring may be slow to answer: the login screen shows the phone number at once and asks
// for the password on its next frame, so its first picture never waits for the keyring. What
// is typed meanwhile is kept.
TEST_F(LoginScreensTest, TheRememberedPasswordIsAskedForAfterTheScreenIsUp) {
  // Counts the reads, so the test can tell when the password is asked for and not just that it
  // arrives.
  struct CountingStore : engine::MemoryCredentialStore {
    std::optional<std::string> Load(const std::string& account) override {
      ++loads;
      return MemoryCredentialStore::Load(account);
    }
    int loads = 0;
  };
  auto store = std::make_shared<CountingStore>();
  // Replaces the fixture's store before Save, so the password is kept in the store that counts.
  engine::CredentialStore::Use(store);
  AcceptConsent();
  data::RememberedLogin::Save(kPhone, kPassword);
  for (bool typeFirst : {false, true}) {
    SCOPED_TRACE(typeFirst ? "typed before the answer" : "untouched");
    // Earlier reads, from the previous pass for instance, must not count in this one.
    store->loads = 0;
    // ReopenLogin would run 0.6 s; the next checks need the moment before any frame has passed.
    login->Close();
    ui::CtrlManager::ShowPanel(nullptr, ui::CtrlNames::Login);
    EXPECT_EQ(Form()->m_Lb_Name->m_title->text(), kPhone);
    EXPECT_EQ(Form()->m_Lb_Psw->m_title->text(), "");
    EXPECT_EQ(store->loads, 0);
    // Set before the first frame, so the stored password arrives at a field that is no longer
    // empty.
    if (typeFirst) Form()->m_Lb_Psw->m_title->SetText("typed");
    app->RunFor(0.2);
    // The store is read once even when the user has typed; the result is then not put into the
    // field.
    EXPECT_EQ(store->loads, 1);
    EXPECT_EQ(Form()->m_Lb_Psw->m_title->text(), typeFirst ? "typed" : kPassword);
  }
}

TEST_F(LoginScreensTest, ARefusedHeartbeatReturnsToTheLoginScreen) {
  AcceptConsent();
  // The login itself succeeds and only the beat is refused. The first beat goes out right after
  // the login, so half a second is enough to get back to the login screen.
  server.answer = [](const std::string& path, const nlohmann::json&) {
    if (path == PingPongRequestScript::kPath) return Ok(Reply(401, "账号已在其他设备登录"));
    return Success();
  };
  LogIn(kPhone, kPassword);
  app->RunFor(0.5);
  const auto screens = app->Screens();
  EXPECT_EQ(std::count(screens.begin(), screens.end(), "Login"), 1);
  EXPECT_TRUE(Shown("账号已在其他设备登录"));
  EXPECT_TRUE(Shown("登录已失效，请重新登录"));
  EXPECT_FALSE(login->PingPongRunning());
}

TEST_F(LoginScreensTest, SignUpChecksInOrderThenStartsTheSession) {
  AcceptConsent();
  server.answer = [](const std::string&, const nlohmann::json&) { return Success(); };
  Tap(Form()->m_Btn_SignUp);
  app->RunFor(0.6);
  auto* f = SignUpForm();
  ASSERT_NE(f, nullptr);
  struct Case {
    bool agree;
    std::string password, confirm, toast;
  };
  // The first row fails all three checks and must show the agreement toast alone, which proves the
  // order. The row in Chinese has five characters but 15 bytes in UTF-8, so the length is counted
  // in characters. In the last row a trailing space makes the passwords differ, so they are not
  // trimmed.
  const std::vector<Case> cases = {
      {false, "12345", "other", "请先同意隐私协议"},      {true, "12345", "12345", "密码强度过低"},
      {true, "一二三四五", "一二三四五", "密码强度过低"}, {true, "123456", "123457", "密码不一致"},
      {true, "123456", "123456 ", "密码不一致"},
  };
  Type(f->m_input_phone, kPhone);
  Type(f->m_input_code, "123456");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password + "/" + c.confirm);
    SetSwitch(f->m_Switch_True, c.agree);
    Type(f->m_input_password, c.password);
    Type(f->m_input_confirm, c.confirm);
    app->RunFor(4);  // earlier toasts end
    Tap(f->m_Btn_SignUp);
    // The whole list is compared, so a second toast from a later check would fail the test.
    EXPECT_EQ(ShownToasts(), std::vector<std::string>{c.toast});
    EXPECT_EQ(server.Count(SignUpScript::kPath), 0u);
  }
  SetSwitch(f->m_Switch_True, true);
  // Four Chinese characters and two letters make six, the shortest length that passes.
  Type(f->m_input_password, "六位密码ok");
  Type(f->m_input_confirm, "六位密码ok");
  Tap(f->m_Btn_SignUp);
  app->RunFor(0.2);
  ASSERT_EQ(server.Count(SignUpScript::kPath), 1u);
  // The sign-up is the first request; the session's beats follow it, so back() could be a beat.
  EXPECT_EQ(server.requests.front().second,
            nlohmann::json({kPhone, "123456", "六位密码ok", "device-under-test"}));
  EXPECT_EQ(data::RememberedLogin::Load()->Pass, "六位密码ok");
  EXPECT_EQ(SignUpCtrl::inst, nullptr) << "the panel went with the login screen";
  const auto screens = app->Screens();
  EXPECT_EQ(std::count(screens.begin(), screens.end(), "Login"), 0);
  EXPECT_EQ(std::count(screens.begin(), screens.end(), "Hall"), 1);
  EXPECT_TRUE(login->PingPongRunning());
}

TEST_F(LoginScreensTest, ResetFormHasNoAgreementCheckAndClosesOnSuccess) {
  AcceptConsent();
  server.answer = [](const std::string&, const nlohmann::json&) { return Ok(Reply(200, "")); };
  // A different password is stored beforehand to show at the end that the reset leaves it alone.
  data::RememberedLogin::Save(kPhone, "before");
  Tap(Form()->m_Btn_Retrieve);
  app->RunFor(0.6);
  auto* f = RetrieveForm();
  ASSERT_NE(f, nullptr);
  Type(f->m_input_phone, kPhone);
  Type(f->m_input_code, "654321");
  // Five characters are too few, and passwords that differ only in the case of one letter do not
  // match.
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"abcde", "abcde", "密码强度过低"}, {"abcdef", "abcdeF", "密码不一致"}};
  for (const auto& [pw, confirm, toast] : cases) {
    Type(f->m_input_password, pw);
    Type(f->m_input_confirm, confirm);
    app->RunFor(4);
    Tap(f->m_Btn_Ok);
    EXPECT_EQ(ShownToasts(), std::vector<std::string>{toast});
  }
  EXPECT_EQ(server.Count(RetrievePswScript::kPath), 0u);
  Type(f->m_input_password, "abcdef");
  Type(f->m_input_confirm, "abcdef");
  Tap(f->m_Btn_Ok);
  app->RunFor(0.2);
  ASSERT_EQ(server.Count(RetrievePswScript::kPath), 1u);
  EXPECT_EQ(server.requests.back().second, nlohmann::json({kPhone, "654321", "abcdef"}));
  app->RunFor(0.5);
  EXPECT_EQ(RetrieveCtrl::inst, nullptr);
  // Said, and ready to log in with the new password; remembered only once a login succeeds.
  EXPECT_TRUE(Shown(std::string(LoginCtrl::kPasswordChanged)))
      << testing::PrintToString(ShownToasts());
  EXPECT_EQ(Form()->m_Lb_Name->m_title->text(), kPhone);
  // The form holds the new password while the store still has the old one, so the screen was not
  // reopened from the remembered login.
  EXPECT_EQ(Form()->m_Lb_Psw->m_title->text(), "abcdef");
  EXPECT_EQ(data::RememberedLogin::Load()->Pass, "before") << "a reset remembers nothing";
}

// A request's button takes no second tap and says it is working until the answer or the failure
// arrives; then it is as before.
TEST_F(LoginScreensTest, NetworkButtonsAreBusyUntilTheirRequestEnds) {
  AcceptConsent();
  struct Case {
    const char* name;
    std::function<gui::GButton*()> prepare;  // opens the form, fills it, returns the button
    std::string_view path;
    std::string_view busyTitle;
  };
  // Opens the panel only if it is not there yet, so both sign-up cases use the same one, and fills
  // every field again so that the form's own checks pass.
  auto signUp = [this] {
    if (!SignUpCtrl::inst) {
      Tap(Form()->m_Btn_SignUp);
      app->RunFor(0.6);
    }
    auto* f = SignUpForm();
    Type(f->m_input_phone, kPhone);
    Type(f->m_input_code, "123456");
    Type(f->m_input_password, kPassword);
    Type(f->m_input_confirm, kPassword);
    SetSwitch(f->m_Switch_True, true);
    return f;
  };
  // The reset form is opened from a button on the login form, so a sign-up panel left by an
  // earlier case is closed first.
  auto retrieve = [this] {
    if (SignUpCtrl::inst) {
      SignUpCtrl::inst->Back();
      app->RunFor(0.6);
    }
    if (!RetrieveCtrl::inst) {
      Tap(Form()->m_Btn_Retrieve);
      app->RunFor(0.6);
    }
    auto* f = RetrieveForm();
    Type(f->m_input_phone, kPhone);
    Type(f->m_input_code, "123456");
    Type(f->m_input_password, kPassword);
    Type(f->m_input_confirm, kPassword);
    return f;
  };
  // The order matters: signUp() does not close an open reset panel, so the sign-up cases have to
  // come before the reset ones. The login case needs no switch, because AcceptConsent has turned
  // it on.
  const Case cases[] = {
      {"login",
       [this] {
         Type(Form()->m_Lb_Name->m_title, kPhone);
         Type(Form()->m_Lb_Psw->m_title, kPassword);
         return Form()->m_Btn_Login;
       },
       UserPhoneLoginRequestScript::kPath, "登录中…"},
      {"sign-up code", [&] { return signUp()->m_Btn_Get; }, GetVerificationCodeScript::kPath,
       "发送中…"},
      {"sign-up", [&] { return signUp()->m_Btn_SignUp; }, SignUpScript::kPath, "注册中…"},
      {"reset code", [&] { return retrieve()->m_Btn_Get; }, GetVerificationCodeScript::kPath,
       "发送中…"},
      {"reset", [&] { return retrieve()->m_Btn_Ok; }, RetrievePswScript::kPath, "提交中…"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.answer = nullptr;  // held: the request stays in flight
    gui::GButton* button = c.prepare();
    // Titles differ between the buttons, so each is noted before the tap and compared once the
    // request has ended.
    const std::string title = button->title();
    // Two cases share the verification code path, so the count is taken relative to this value:
    // the second of them starts at 1 and must end at 2.
    const std::size_t before = server.Count(c.path);
    Tap(button);
    app->RunFor(0.2);
    EXPECT_EQ(button->title(), c.busyTitle);
    EXPECT_FALSE(button->touchable());
    Tap(button);  // the second tap of a double tap
    app->RunFor(0.2);
    EXPECT_EQ(server.Count(c.path), before + 1) << "one request however often it is tapped";
    // Nothing comes back: the failure is told and the button is usable again.
    ASSERT_TRUE(transport->Reply(NoConnection()));
    app->RunFor(0.2);
    EXPECT_EQ(button->title(), title);
    EXPECT_TRUE(button->touchable());
    EXPECT_TRUE(Shown("请求失败")) << testing::PrintToString(ShownToasts());
    // Lets the failure toast end, so the next case cannot pass on this one's.
    app->RunFor(4);
  }
}

// A runtime reset (the end of a run, or of a test) ends the panels without closing them: their
// class-wide reference must not outlive them, or the next login screen follows it.
TEST_F(LoginScreensTest, AccountPanelsLeaveNoInstBehindARuntimeReset) {
  struct Case {
    const char* panel;
    std::function<bool()> open;     // opens it over the login screen; whether inst refers to it
    std::function<bool()> anyInst;  // whether its inst still reads as a panel
  };
  // The lambdas read login through this when they are called, so after a new run they use the
  // controller looked up at the end of the previous pass.
  const Case cases[] = {
      {"SignUp", [this] { return SignUpCtrl::Instantiate(login) == SignUpCtrl::inst; },
       [] { return SignUpCtrl::inst != nullptr; }},
      {"Retrieve", [this] { return RetrieveCtrl::Instantiate(login) == RetrieveCtrl::inst; },
       [] { return RetrieveCtrl::inst != nullptr; }},
      {"PrivateAuto",
       [this] { return PrivateAutoCtrl::Instantiate(login) == PrivateAutoCtrl::inst; },
       [] { return PrivateAutoCtrl::inst != nullptr; }},
      {"Agreement", [this] { return AgreementCtrl::Instantiate(login) == AgreementCtrl::inst; },
       [] { return AgreementCtrl::inst != nullptr; }},
      {"Private", [this] { return PrivateCtrl::Instantiate(login) == PrivateCtrl::inst; },
       [] { return PrivateCtrl::inst != nullptr; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.panel);
    ASSERT_TRUE(c.open());
    ASSERT_TRUE(c.anyInst());
    // Reset while the panel is open and the harness still exists, so nothing has called the
    // panel's Close or Back.
    engine::Runtime::Reset();
    EXPECT_FALSE(c.anyInst());
    // A new run: its login screen closes and reopens without reaching the ended panel.
    app.reset();
    // The old harness is destroyed before this line; the assignment alone would build the new one
    // while the old one still lived.
    app = std::make_unique<AppHarness>();
    AccountStartup::Prepare();
    ASSERT_TRUE(app->BootToInitOver(5, AccountStartup::MakeSceneObjects));
    // As in SetUp, the scripted transport goes in after the boot.
    engine::WebRequest::SetTransport(transport);
    // The earlier controller belonged to the ended run, so the pointer has to be fetched again
    // before ReopenLogin uses it.
    login = ui::CtrlManager::GetCtrl<LoginCtrl>(ui::CtrlNames::Login);
    ASSERT_NE(login, nullptr);
    app->RunFor(0.6);
    ReopenLogin();
    EXPECT_TRUE(ui::CtrlManager::HasPanel(ui::CtrlNames::Login));
    // Only the consent panel comes back by itself, as a new panel.
    if (std::string(c.panel) != "PrivateAuto") {
      EXPECT_FALSE(c.anyInst());
    }
  }
}

TEST_F(LoginScreensTest, CodeCountdownRunsSixtySecondsAndEndsWithItsPanel) {
  AcceptConsent();
  // Captured by reference, so changing it switches the server from failing to answering without a
  // new handler.
  bool answer = false;
  server.answer = [&](const std::string&, const nlohmann::json&) {
    return answer ? Ok(Reply(200, "")) : Status(502);
  };
  Tap(Form()->m_Btn_SignUp);
  app->RunFor(0.6);
  // Valid only while this panel is open. After Back() the button is looked up again through
  // SignUpForm().
  auto* get = SignUpForm()->m_Btn_Get;
  // No reply: no countdown, the user may ask again at once.
  Tap(get);
  app->RunFor(0.2);
  EXPECT_EQ(get->title(), "获取验证码");
  EXPECT_TRUE(get->touchable());
  answer = true;
  Tap(get);
  // Short enough that the countdown still shows its first number.
  app->RunFor(0.1);
  // The failed request and the answered one, so the button did send again after the failure.
  ASSERT_EQ(server.Count(GetVerificationCodeScript::kPath), 2u);
  EXPECT_EQ(server.requests.back().second, nlohmann::json({"", 1}));
  // The steps add up to 0, 1, 58, 59 and 60.05 s, counted from 0.1 s after the tap. At 58 s the
  // title is 60 - 58 = 2, and just past 60 s the button has its own title back.
  const std::vector<std::pair<double, std::string>> timeline = {
      {0.0, "60"}, {1.0, "59"}, {57.0, "2"}, {1.0, "1"}, {1.05, "获取验证码"}};
  for (const auto& [seconds, title] : timeline) {
    app->RunFor(seconds);
    EXPECT_EQ(get->title(), title) << "after +" << seconds;
  }
  EXPECT_TRUE(get->touchable());

  // Closing the panel mid-countdown ends it; a new panel starts fresh.
  Tap(get);
  app->RunFor(2.5);
  // Two whole seconds have passed in 2.5 s, so 60 - 2 = 58.
  EXPECT_EQ(get->title(), "58");
  EXPECT_FALSE(get->touchable());
  SignUpCtrl::inst->Back();
  app->RunFor(0.5);
  ASSERT_EQ(SignUpCtrl::inst, nullptr);
  Tap(Form()->m_Btn_SignUp);
  // Two seconds give a countdown left over from the closed panel time to show itself on the new
  // button.
  app->RunFor(2);
  EXPECT_EQ(SignUpForm()->m_Btn_Get->title(), "获取验证码");
  EXPECT_TRUE(SignUpForm()->m_Btn_Get->touchable());
}

}  // namespace
}  // namespace accounttest
