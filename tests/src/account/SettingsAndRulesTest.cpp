// The account settings' addresses and the new-password rule.
#include <gtest/gtest.h>

#include "account/AccountSettings.h"
#include "account/PasswordRule.h"

namespace accounttest {
namespace {

using Http2::AccountSettings;
using Http2::PasswordRule;

// Each row checks both addresses, so a bad server setting is seen not to spoil the page address:
// with an empty host, or port 0 or 70000, ServerUrl gives an empty string while PageUrl still
// answers.
TEST(AccountSettingsTest, AddressesAreBuiltFromTheSettingsOnly) {
  struct Case {
    std::string host;
    int port;
    std::string site;
    std::string server;  // ServerUrl("/zelk/v1/heartBeat")
    std::string page;    // PageUrl("zelk_PrivacyPolicy.html")
  };
  // The bare IPv6 host must come out in brackets, since its own colons would otherwise run into
  // the port. The site that already ends in a slash must join the page name with one slash, not
  // two.
  const std::vector<Case> cases = {
      {"127.0.0.1", 9494, "http://127.0.0.1:9480", "https://127.0.0.1:9494/zelk/v1/heartBeat",
       "http://127.0.0.1:9480/zelk_PrivacyPolicy.html"},
      {"accounts.example", 443, "http://pages.example/",
       "https://accounts.example:443/zelk/v1/heartBeat",
       "http://pages.example/zelk_PrivacyPolicy.html"},
      {"::1", 9494, "", "https://[::1]:9494/zelk/v1/heartBeat", ""},
      {"", 9494, "http://x", "", "http://x/zelk_PrivacyPolicy.html"},
      {"h", 0, "http://x", "", "http://x/zelk_PrivacyPolicy.html"},
      {"h", 70000, "http://x", "", "http://x/zelk_PrivacyPolicy.html"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.host + ":" + std::to_string(c.port));
    AccountSettings s;
    s.serverHost = c.host;
    s.serverPort = c.port;
    s.webSite = c.site;
    EXPECT_EQ(s.ServerUrl("/zelk/v1/heartBeat"), c.server);
    EXPECT_EQ(s.PageUrl("zelk_PrivacyPolicy.html"), c.page);
  }
  EXPECT_TRUE(AccountSettings().ServerUrl("/x").empty()) << "nothing is built in";
}

TEST(PasswordRuleTest, SixUtf16UnitsAndAnExactConfirmation) {
  struct Case {
    std::string password, confirm;
    // Empty when the pair is accepted, otherwise the exact refusal text.
    std::optional<std::string> refusal;
  };
  // Length counts UTF-16 units, not bytes or characters: 😀😀a is 2 + 2 + 1 = 5 units and refused,
  // and so is 密码密码密, whose fifteen UTF-8 bytes make only 5 units. The confirmation must match in
  // case and in trailing spaces.
  const std::vector<Case> cases = {
      {"", "", "密码强度过低"},
      {"abcde", "abcde", "密码强度过低"},
      {"abcdef", "abcdef", std::nullopt},
      {"密码密码密码", "密码密码密码", std::nullopt},  // six characters, eighteen bytes
      {"密码密码密", "密码密码密", "密码强度过低"},
      {"😀😀😀", "😀😀😀", std::nullopt},  // three characters, six UTF-16 units
      {"😀😀a", "😀😀a", "密码强度过低"},
      {"abcdef", "abcdeF", "密码不一致"},
      {"abcdef", "abcdef ", "密码不一致"},
      {"abcde", "other", "密码强度过低"},  // strength first
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.password + " / " + c.confirm);
    EXPECT_EQ(PasswordRule::Check(c.password, c.confirm), c.refusal);
  }
}

}  // namespace
}  // namespace accounttest
