#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "desktop/keyring/SecretServiceCredentialStore.h"
#include "engine/Log.h"

namespace desktop {
namespace {

// Test items live under their own schema, so the real remembered login is never touched.
constexpr const char* kTestSchema = "org.ovisel.Credential.Test";

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Runs first: no session bus can be reached, as on a machine without a desktop session.
TEST(SecretServiceCredentialStoreTest, UnreachableServiceIsUnavailableAndKeepsNothing) {
  ScopedEnv bus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/ovisel-test-bus");
  ScopedEnv display("DISPLAY", nullptr);
  engine::Log::SetQuiet(true);
  engine::Log::StartCapture();
  SecretServiceCredentialStore store(kTestSchema);
  EXPECT_FALSE(store.Available());
  EXPECT_FALSE(store.Save("account", "secret-never-kept"));
  EXPECT_FALSE(store.Load("account").has_value());
  EXPECT_FALSE(store.Remove("account"));
  EXPECT_TRUE(engine::Log::Contains("no Secret Service answers"));
  EXPECT_FALSE(engine::Log::Contains("secret-never-kept"));
  engine::Log::StopCapture();
}

TEST(SecretServiceCredentialStoreTest, SavesReplacesAndRemovesInTheKeyring) {
  SecretServiceCredentialStore store(kTestSchema);
  if (!store.Available()) {
    // with-keyring.sh provides one: there a missing service is a failure, not a skip.
    if (std::getenv("OVISEL_REQUIRE_KEYRING")) FAIL() << "the test keyring does not answer";
    GTEST_SKIP() << "no Secret Service answers on this machine's session bus (no D-Bus session or "
                    "no keyring daemon), so the real keyring cannot be exercised";
  }
  const std::string account = "test-" + std::to_string(getpid());
  ASSERT_TRUE(store.Save(account, "first"));
  EXPECT_EQ(store.Load(account), "first");
  ASSERT_TRUE(store.Save(account, "second 密码"));
  EXPECT_EQ(store.Load(account), "second 密码");
  EXPECT_FALSE(store.Load(account + "-other").has_value());
  EXPECT_TRUE(store.Remove(account));
  EXPECT_FALSE(store.Load(account).has_value());
}

}  // namespace
}  // namespace desktop
