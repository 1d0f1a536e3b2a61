// The settings file's deployment values reach the application: the account code's settings and
// the web site of the shared download page.
#include <gtest/gtest.h>

#include "bridge/PhoneEventScript.h"
#include "desktop/AppLink.h"
#include "engine/Runtime.h"

using namespace desktop;

TEST(AppLink, TheSettingsFileConfiguresTheAccountsAndTheSharedPage) {
  auto parsed = ParseSettings(
      "[server]\nhost = \"accounts.example\"\nport = 9555\nca_file = \"/etc/ovisel/ca.pem\"\n"
      "wire_mask = 17\n[storage]\naccess_key = \"AK1\"\nsecret_key = \"SK1\"\n"
      "[web]\nsite = \"https://eye.example\"\n",
      "ovisel.toml");
  // The assert stops the test here on a parse failure, because `*parsed.settings` is dereferenced
  // twice below.
  ASSERT_TRUE(parsed.settings) << parsed.error;
  engine::Runtime::Reset();
  Options options;
  options.headless = true;
  DesktopHost host(options, *parsed.settings);
  ConnectApplication(host, *parsed.settings);

  const Http2::AccountSettings& account = Http2::AccountSettings::Current();
  // The file gives only a host and a port; the expected address adds the https scheme and joins
  // port 9555 and the path.
  EXPECT_EQ(account.ServerUrl("/zelk/v1/heartBeat"),
            "https://accounts.example:9555/zelk/v1/heartBeat");
  EXPECT_EQ(account.caFile, "/etc/ovisel/ca.pem");
  EXPECT_EQ(account.wireMask, 17);
  EXPECT_EQ(account.storageAccessKey, "AK1");
  EXPECT_EQ(account.storageSecretKey, "SK1");
  EXPECT_EQ(account.PageUrl("zelk_PrivacyPolicy.html"),
            "https://eye.example/zelk_PrivacyPolicy.html");
  // The shared page takes its site from the same `[web]` entry as `PageUrl`, followed by
  // `/download/vxm.html`.
  EXPECT_EQ(bridge::PhoneEventScript::FixedShare().url, "https://eye.example/download/vxm.html");
  EXPECT_TRUE(host.onOpen) << "the start-up waits for the host to open";
  // The account settings are reached through a static and outlive `host`, so they are emptied for
  // later tests in this process.
  Http2::AccountSettings::Use({});
}
