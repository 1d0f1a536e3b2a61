/*
 * Checks how a login is split over two stores: the phone goes to the preferences and the password
 * to the credential store, and Load joins them again. Each test runs with a fresh in-memory
 * credential store beside the fixture's preferences. Several tests also search the preferences to
 * show that the password did not end up there.
 */
#include <gtest/gtest.h>

#include "StoreFixture.h"
#include "data/Base64.h"
#include "data/Records.h"
#include "data/RememberedLogin.h"
#include "data/SaveData.h"
#include "engine/CredentialStore.h"

namespace data {
namespace {

class RememberedLoginTest : public testing::StoreFixture {
 protected:
  // The base class must run first because it installs the preference store; TearDown undoes the
  // steps in reverse order.
  void SetUp() override {
    StoreFixture::SetUp();
    credentials = std::make_shared<engine::MemoryCredentialStore>();
    engine::CredentialStore::Use(credentials);
  }
  void TearDown() override {
    engine::CredentialStore::Use(nullptr);
    StoreFixture::TearDown();
  }
  // Whether the password appears anywhere in the preference store, in the clear or encrypted.
  bool PrefsHold(const std::string& password) {
    // Each value is searched as stored and again after decryption. The stored key is the Base64 of
    // the logical key, so decoding it gives the name GetVal needs to decrypt the value.
    for (const auto& [storedKey, value] : prefs->Values()) {
      if (value.find(password) != std::string::npos) return true;
      if (SaveData::GetVal<std::string>(Base64::Decode(storedKey)).find(password) !=
          std::string::npos) {
        return true;
      }
    }
    return false;
  }
  std::shared_ptr<engine::MemoryCredentialStore> credentials;
};

TEST_F(RememberedLoginTest, NothingIsRememberedBeforeTheFirstLogin) {
  EXPECT_FALSE(RememberedLogin::Load().has_value());
}

TEST_F(RememberedLoginTest, LoginReplacesThePhoneAndThePassword) {
  // Two logins with different phones must leave a single secret, so the second replaces the first
  // even though the phone changed.
  RememberedLogin::Save("13800000001", "first-pass");
  RememberedLogin::Save("13800000002", "second-pass");
  const auto fill = RememberedLogin::Load();
  ASSERT_TRUE(fill.has_value());
  EXPECT_EQ(fill->Name, "13800000002");
  EXPECT_EQ(fill->Pass, "second-pass");
  EXPECT_EQ(credentials->Secrets().size(), 1u);
  // Both passwords contain "pass", so one search covers them both.
  EXPECT_FALSE(PrefsHold("pass"));
  EXPECT_EQ(SaveData::GetVal<userLoginSend>(RememberedLogin::key).Name, "13800000002");
}

TEST_F(RememberedLoginTest, WithoutAKeyringOnlyThePhoneIsRemembered) {
  // The store has to be unavailable before Save runs. Load then still returns a result, with the
  // phone set and the password absent, which differs from the empty result before the first login.
  credentials->SetAvailable(false);
  RememberedLogin::Save("13800000003", "secret-pass");
  const auto fill = RememberedLogin::Load();
  ASSERT_TRUE(fill.has_value());
  EXPECT_EQ(fill->Name, "13800000003");
  EXPECT_FALSE(fill->Pass.has_value());
  EXPECT_TRUE(credentials->Secrets().empty());
  EXPECT_FALSE(PrefsHold("secret-pass"));

  // The application's default store is the same: never available, nothing kept.
  engine::CredentialStore::Use(nullptr);
  EXPECT_FALSE(engine::CredentialStore::Current().Available());
  RememberedLogin::Save("13800000004", "other-pass");
  EXPECT_FALSE(RememberedLogin::Load()->Pass.has_value());
}

}  // namespace
}  // namespace data
