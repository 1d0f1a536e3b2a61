// The SQLite preference store: values round-trip, and a crash mid-write loses nothing completed.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "engine/Log.h"
#include "engine/SqlitePlayerPrefs.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

struct TempDir {
  fs::path path;
  TempDir() {
    char tmpl[] = "/tmp/ovisel-prefs-XXXXXX";
    path = mkdtemp(tmpl);
  }
  ~TempDir() { fs::remove_all(path); }
};

// A value whose text shows whether it was written whole: "<i>:" followed by a body that
// encodes i again.
std::string ValueFor(int i) {
  return std::to_string(i) + ":" + std::string(200 + i % 50, 'a' + i % 26);
}

}  // namespace

TEST(SqlitePlayerPrefsTest, ValuesSurviveReopeningAndKeysAreData) {
  TempDir dir;
  std::string file = (dir.path / "prefs.db").string();
  const std::pair<std::string, std::string> values[] = {
      {"plain", "value"},
      {"empty", ""},
      {"quote'); DROP TABLE prefs;--", "still a key"},
      {"中文键", "中文值"},
      {std::string("nul\0inside", 10), std::string("a\0b", 3)},
  };
  {
    SqlitePlayerPrefs prefs(file);
    for (auto& [k, v] : values) prefs.SetString(k, v);
    prefs.SetString("plain", "replaced");
    prefs.SetString("gone", "x");
    prefs.DeleteKey("gone");
    EXPECT_TRUE(fs::exists(file + "-wal")) << "the store writes through a write-ahead log";
  }
  SqlitePlayerPrefs prefs(file);
  for (auto& [k, v] : values) {
    EXPECT_TRUE(prefs.HasKey(k)) << k;
    if (k != "plain") {
      EXPECT_EQ(prefs.GetString(k), v) << k;
    }
  }
  EXPECT_EQ(prefs.GetString("plain"), "replaced");
  EXPECT_FALSE(prefs.HasKey("gone"));
  EXPECT_EQ(prefs.GetString("gone"), "");
}

TEST(SqlitePlayerPrefsTest, UnopenableFileIsAnErrorNamingIt) {
  TempDir dir;
  std::string file = (dir.path / "missing-folder" / "prefs.db").string();
  try {
    SqlitePlayerPrefs prefs(file);
    FAIL() << "opened " << file;
  } catch (const PrefsError& e) {
    EXPECT_NE(std::string(e.what()).find(file), std::string::npos) << e.what();
  }
}

TEST(SqlitePlayerPrefsTest, KilledWriterLeavesEveryCompletedValueWhole) {
  TempDir dir;
  std::string file = (dir.path / "prefs.db").string();
  int progress[2];
  ASSERT_EQ(pipe(progress), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(progress[0]);
    SqlitePlayerPrefs prefs(file);
    for (int i = 0;; ++i) {
      prefs.SetString("key" + std::to_string(i % 300), ValueFor(i));
      prefs.SetString("last", std::to_string(i));
      // Report each completed pair; the parent kills us at an arbitrary point after 2000.
      if (write(progress[1], &i, sizeof i) != sizeof i) _exit(1);
    }
  }
  close(progress[1]);
  int done = -1;
  while (done < 2000 && read(progress[0], &done, sizeof done) == sizeof done) {
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(progress[0]);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_GE(done, 2000);

  SqlitePlayerPrefs prefs(file);
  int last = std::stoi(prefs.GetString("last"));
  EXPECT_GE(last, done);  // every reported write is there
  for (int slot = 0; slot < 300; ++slot) {
    std::string value = prefs.GetString("key" + std::to_string(slot));
    ASSERT_FALSE(value.empty()) << slot;
    int i = std::stoi(value.substr(0, value.find(':')));
    EXPECT_EQ(i % 300, slot);
    EXPECT_EQ(value, ValueFor(i)) << "slot " << slot << " holds a torn value";
    // The newest value of the slot: the one written at or before `last`, or one after it when
    // the writer was killed between the two sets.
    int newest = last - ((last - slot) % 300 + 300) % 300;
    EXPECT_TRUE(i == newest || i == newest + 300) << "slot " << slot << " holds " << i;
  }
}

// A file SQLite cannot read, whether truncated, random or with one damaged page, is moved aside
// whole and a fresh store starts; a readable store stays where it is, and both are the owner's
// alone.
TEST(SqlitePlayerPrefsTest, AnUnreadableStoreIsMovedAsideAndAFreshOneStarts) {
  const struct {
    const char* name;
    void (*damage)(const std::string& file);
  } cases[] = {
      {"truncated", [](const std::string& f) { fs::resize_file(f, 100); }},
      {"random",
       [](const std::string& f) {
         std::string bytes(8192, '\0');
         for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 131 + 7);
         FILE* out = std::fopen(f.c_str(), "wb");
         std::fwrite(bytes.data(), 1, bytes.size(), out);
         std::fclose(out);
       }},
      {"one damaged page",
       [](const std::string& f) {
         // Page 2 holds the table: its header is overwritten.
         FILE* out = std::fopen(f.c_str(), "r+b");
         std::fseek(out, 4096, SEEK_SET);
         const std::string junk(64, '\x5a');
         std::fwrite(junk.data(), 1, junk.size(), out);
         std::fclose(out);
       }},
  };
  for (const auto& c : cases) {
    TempDir dir;
    const std::string file = (dir.path / "prefs.sqlite").string();
    {
      SqlitePlayerPrefs prefs(file);
      for (int i = 0; i < 20; ++i) prefs.SetString("key" + std::to_string(i), ValueFor(i));
      EXPECT_EQ(prefs.DamagedCopy(), "");
    }
    c.damage(file);
    std::uintmax_t damagedSize = fs::file_size(file);
    Log::StartCapture();
    SqlitePlayerPrefs prefs(file);
    const std::string aside = prefs.DamagedCopy();
    EXPECT_EQ(aside.rfind(file + ".damaged-", 0), 0u) << c.name << ": " << aside;
    EXPECT_TRUE(fs::exists(aside)) << c.name;
    EXPECT_EQ(fs::file_size(aside), damagedSize) << c.name;
    EXPECT_TRUE(Log::Contains("moved aside to " + aside)) << c.name;
    Log::StopCapture();
    EXPECT_FALSE(prefs.HasKey("key1")) << c.name;
    prefs.SetString("after", "works");
    EXPECT_EQ(prefs.GetString("after"), "works") << c.name;
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write)
        << c.name;
  }
  // A readable store that others could read is tightened, not moved.
  TempDir dir;
  const std::string file = (dir.path / "prefs.sqlite").string();
  {
    SqlitePlayerPrefs prefs(file);
    prefs.SetString("k", "v");
  }
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                            fs::perms::others_read);
  Log::StartCapture();
  SqlitePlayerPrefs prefs(file);
  EXPECT_EQ(prefs.DamagedCopy(), "");
  EXPECT_EQ(prefs.GetString("k"), "v");
  EXPECT_TRUE(Log::Contains("permissions 644 tightened to 600"));
  Log::StopCapture();
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write);
}
