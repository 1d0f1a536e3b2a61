/*
 * Checks that the settings file is parsed strictly, created on first use and rewritten without
 * loss. ParseSettings works on text alone, while LoadOrCreateSettings, PrepareDataFolder and
 * SaveDisplayDensity run on real files in a temporary folder named after the process id, which
 * each file test clears before and after its work. The error checks compare line numbers with the
 * default text, so moving a line there changes what they expect. The permission and disk-full
 * checks use POSIX calls.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/Settings.h"

using namespace desktop;

namespace {

// Changes the first occurrence and records a failure if there is none; otherwise a renamed default
// would leave the text untouched and the case would test nothing. EXPECT is used because ASSERT
// cannot return from a function with a result.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
  size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

std::string Read(const std::string& path) {
  // Binary mode keeps the bytes as they are, since the tests compare whole files exactly.
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace

TEST(SettingsFile, DefaultsReadBackAsTheBuiltInValues) {
  // The second argument is just a name for error messages; no file of that name is read.
  auto r = ParseSettings(DefaultSettingsText(), "ovisel.toml");
  ASSERT_TRUE(r.settings) << r.error;
  const Settings& s = *r.settings;
  EXPECT_EQ(s.serverHost, "127.0.0.1");
  EXPECT_EQ(s.serverPort, 9494);
  EXPECT_EQ(s.caFile, "");
  EXPECT_EQ(s.wireMask, 90);
  EXPECT_EQ(s.webSite, "http://127.0.0.1:9480");
  EXPECT_EQ(s.channel, 3000);
  EXPECT_EQ(s.ydpi, 0);
}

TEST(SettingsFile, ValuesAndPartialFiles) {
  auto r = ParseSettings(
      "[server]\nport = 443\nwire_mask = 0\n[device]\nydpi = 401.5\nchannel = 1500\n"
      "[storage]\nsecret_key = \"k\"\n",
      "f.toml");
  ASSERT_TRUE(r.settings) << r.error;
  EXPECT_EQ(r.settings->serverPort, 443);
  EXPECT_EQ(r.settings->wireMask, 0);
  EXPECT_EQ(r.settings->ydpi, 401.5);
  EXPECT_EQ(r.settings->channel, 1500);
  EXPECT_EQ(r.settings->serverHost, "127.0.0.1");  // keys left out keep their defaults
  // Searches for the value with its quotes, because the bare letter also occurs in the key's own
  // name. The description may say that a key is set but must not show it.
  EXPECT_EQ(r.settings->Describe().find("\"k\""), std::string::npos);
  EXPECT_NE(r.settings->Describe().find("secret_key set"), std::string::npos);
}

TEST(SettingsFile, FaultsNameTheFileLineAndKey) {
  const std::string base = DefaultSettingsText();
  const std::pair<std::string, std::string> cases[] = {
      {Replace(base, "qq = \"\"", "qq = \"\"\nwechat = \"x\""),
       "/d/ovisel.toml:14: service.wechat: unknown key"},
      {Replace(base, "port = 9494", "port = 65536"),
       "/d/ovisel.toml:3: server.port: expected an integer from 1 to 65535"},
      {Replace(base, "port = 9494", "port = 0"),
       "/d/ovisel.toml:3: server.port: expected an integer"},
      {Replace(base, "port = 9494", "port = \"9494\""),
       "/d/ovisel.toml:3: server.port: expected an integer"},
      {Replace(base, "wire_mask = 90", "wire_mask = 256"),
       "/d/ovisel.toml:5: server.wire_mask: expected an integer from 0 to 255"},
      {Replace(base, "wire_mask = 90", "wire_mask = -1"), "/d/ovisel.toml:5: server.wire_mask:"},
      {Replace(base, "host = \"127.0.0.1\"", "host = 127"),
       "/d/ovisel.toml:2: server.host: expected a string"},
      {Replace(base, "ydpi = 0", "ydpi = -3"), "/d/ovisel.toml:16: device.ydpi: expected a number"},
      {Replace(base, "[web]", "[webs]"), "/d/ovisel.toml:9: webs: unknown key"},
      {Replace(base, "site = ", "site "), "/d/ovisel.toml:10: site"},
      {Replace(base, "channel = 3000", "channel = 3000\nchannel = 1"),
       "/d/ovisel.toml:16: channel"},
      {"device = 3\n", "/d/ovisel.toml:1: device: expected a [device] section"},
  };
  for (const auto& [text, expected] : cases) {
    auto r = ParseSettings(text, "/d/ovisel.toml");
    EXPECT_FALSE(r.settings) << expected;
    // rfind with position 0 matches at the very start only, so the message must begin with file,
    // line and key; more may follow.
    EXPECT_EQ(r.error.rfind(expected, 0), 0u) << "got: " << r.error;
    // The message must stay on one line, even where it stems from a syntax error.
    EXPECT_EQ(r.error.find('\n'), std::string::npos) << r.error;
  }
}

TEST(SettingsFile, FirstRunWritesDefaultsAndABadFileIsLeftAlone) {
  auto dir =
      std::filesystem::temp_directory_path() / ("ovisel-settings-" + std::to_string(::getpid()));
  // Process ids are reused, so an earlier run that stopped midway may have left a folder of this
  // name.
  std::filesystem::remove_all(dir);
  // Neither the folder nor "sub" exists yet, so this also covers creating the parents.
  std::string path = (dir / "sub" / "ovisel.toml").string();

  auto first = LoadOrCreateSettings(path);
  ASSERT_TRUE(first.settings) << first.error;
  EXPECT_TRUE(first.created);
  EXPECT_EQ(Read(path), DefaultSettingsText());

  auto second = LoadOrCreateSettings(path);
  ASSERT_TRUE(second.settings);
  EXPECT_FALSE(second.created);

  const std::string bad = "[server]\nport = = 1\n";
  // The temporary stream closes at the end of the statement, so the text is on disk before the
  // next load.
  std::ofstream(path, std::ios::trunc) << bad;
  auto broken = LoadOrCreateSettings(path);
  EXPECT_FALSE(broken.settings);
  EXPECT_EQ(broken.error.rfind(path + ":2: port:", 0), 0u) << broken.error;
  // A file that does not parse must keep its exact bytes, so that the user's edits are not
  // replaced by defaults.
  EXPECT_EQ(Read(path), bad);
  std::filesystem::remove_all(dir);
}

// The settings file holds the storage secret key: it and the data folder are the owner's alone,
// existing ones are tightened with a line for the log, and a first run on a full disk leaves
// neither the file nor its temporary beside it.
TEST(SettingsFile, TheFileAndFolderAreTheOwnersAloneAndAFullDiskLeavesNothing) {
  namespace fs = std::filesystem;
  auto dir = fs::temp_directory_path() / ("ovisel-settings-perm-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  const std::string path = (dir / "ovisel.toml").string();
  // Keeps the nine read, write and execute bits and masks off special ones such as setgid, which a
  // folder may inherit from its parent.
  const auto mode = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; };
  const auto owner = fs::perms::owner_read | fs::perms::owner_write;

  auto first = LoadOrCreateSettings(path);
  ASSERT_TRUE(first.settings) << first.error;
  EXPECT_EQ(mode(dir), fs::perms::owner_all);
  EXPECT_EQ(mode(path), owner);
  EXPECT_TRUE(first.notices.empty());

  // Loosens the folder to 755 and the file to 644, the numbers that the notices below must quote.
  fs::permissions(dir, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                           fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(path, owner | fs::perms::group_read | fs::perms::others_read);
  EXPECT_EQ(PrepareDataFolder(dir.string()), dir.string() + ": permissions 755 tightened to 700");
  auto again = LoadOrCreateSettings(path);
  ASSERT_TRUE(again.settings);
  EXPECT_EQ(again.notices, std::vector<std::string>{path + ": permissions 644 tightened to 600"});
  EXPECT_EQ(mode(path), owner);
  // A second call finds 700 already in place and has nothing to report.
  EXPECT_EQ(PrepareDataFolder(dir.string()), "");

  // A full disk, as the file-size limit makes it: the write fails part-way.
  fs::remove(path);
  // By default this signal ends the process when a write exceeds the limit; ignored, the write
  // fails with an error that the code under test can handle.
  signal(SIGXFSZ, SIG_IGN);
  rlimit old{};
  getrlimit(RLIMIT_FSIZE, &old);
  rlimit tiny = old;
  // 16 bytes is less than the default text, so the write cannot finish. Lowering the soft limit
  // alone lets the old value be restored without privileges.
  tiny.rlim_cur = 16;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  auto full = LoadOrCreateSettings(path);
  // Restored before the checks, so that later writes by the test process are not cut off as well.
  setrlimit(RLIMIT_FSIZE, &old);
  EXPECT_FALSE(full.settings);
  EXPECT_NE(full.error.find("cannot be created"), std::string::npos) << full.error;
  EXPECT_FALSE(fs::exists(path));
  EXPECT_FALSE(fs::exists(path + ".new"));
  fs::remove_all(dir);
}

// A calibration lands in [device] whatever shape the file has: keys replaced where they are,
// added to the section, the section added; other lines and comments stay; a file that does not
// parse is never touched; the written file is the owner's alone.
TEST(SettingsFile, ACalibrationIsStoredInTheDeviceSection) {
  struct Case {
    const char* name;
    std::string text;
  };
  // Covers both keys present in the defaults, a section without them, no section, and values
  // already set. The "# mine" comment shows whether unrelated lines survive.
  const Case cases[] = {
      {"defaults", DefaultSettingsText()},
      {"no density keys", "[server]\nport = 9000   # mine\n[device]\nchannel = 2500\n[web]\n"},
      {"no device section", "[service]\nqq = \"12345\"\n"},
      {"keys already set", "[device]\nxdpi = 90\nydpi = 91.5\n"},
  };
  auto dir = std::filesystem::temp_directory_path() /
             ("ovisel-settings-dpi-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "ovisel.toml").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(path, std::ios::trunc) << c.text;
    // An empty string means success; otherwise the result is the error text.
    ASSERT_EQ(SaveDisplayDensity(path, 109.25, 110.5), "");
    auto back = LoadOrCreateSettings(path);
    ASSERT_TRUE(back.settings) << back.error;
    EXPECT_DOUBLE_EQ(back.settings->xdpi, 109.25);
    EXPECT_DOUBLE_EQ(back.settings->ydpi, 110.5);
    // Everything else reads as before.
    auto before = ParseSettings(c.text, "before");
    ASSERT_TRUE(before.settings);
    EXPECT_EQ(back.settings->channel, before.settings->channel);
    EXPECT_EQ(back.settings->serverPort, before.settings->serverPort);
    EXPECT_EQ(back.settings->qq, before.settings->qq);
    const std::string written = Read(path);
    // Compares presence before and after, which works for the texts without the comment too: there
    // both sides are false.
    EXPECT_EQ(written.find("# mine") != std::string::npos,
              c.text.find("# mine") != std::string::npos);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777u, 0600u);
    // The temporary file written beside the settings must be gone after a successful save.
    EXPECT_FALSE(std::filesystem::exists(path + ".new"));
  }
  // The doubled "=" is a syntax error in the very section to be changed; the save must report it
  // and leave the bytes alone.
  const std::string bad = "[device]\nydpi = = 3\n";
  std::ofstream(path, std::ios::trunc) << bad;
  const std::string error = SaveDisplayDensity(path, 100, 100);
  EXPECT_NE(error.find("left as it is"), std::string::npos) << error;
  EXPECT_EQ(Read(path), bad);
  EXPECT_NE(SaveDisplayDensity(path, 0, 100), "");
  std::filesystem::remove_all(dir);
}
