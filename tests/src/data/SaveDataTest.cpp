/*
 * Verifies the encrypted key-value layer: how a typed value becomes text, how that text is stored,
 * and what happens when it cannot be read back. Values go in through SetVal, SetDefaultInfo or
 * Init and come out through TryGetVal, which reports failure, or GetVal, which gives the type's
 * default. Some tests reach below this layer and edit the raw preference strings to create damage.
 * An unreadable value must then read as empty while its stored text is kept under a backup key.
 */
#include <gtest/gtest.h>

#include <map>
#include <set>

#include "StoreFixture.h"
#include "data/AES.h"
#include "data/PrivateMod.h"
#include "data/Records.h"
#include "data/SaveData.h"
#include "data/SettingMod.h"
#include "data/UserInfoMod.h"
#include "data/UserTestInfoMod.h"

namespace data {
namespace {

using testing::StoreFixture;

// Computed with the openssl command line: the stored key is `base64` of the logical key, the value
// `openssl enc -aes-256-ecb -K <hex of the 32 ASCII chars of openssl dgst -md5 of the stored
// key>` over the text form, then `base64`.
constexpr const char* kAudioStoredKey = "b3Zpc2VsLnNldHRpbmcuYXVkaW8=";
// The text form of true is "1". Padding fills it up to one 16-byte block, hence 24 Base64
// characters.
constexpr const char* kAudioStoredTrue = "E12hv0EkxcJUt/olC7VN4Q==";
constexpr const char* kNameKey = "ovisel.vector.name";
constexpr const char* kNameStoredKey = "b3Zpc2VsLnZlY3Rvci5uYW1l";
// The text takes 21 bytes in UTF-8, six of them for the two Chinese characters, so it is padded to
// two blocks: 32 bytes, or 44 Base64 characters.
constexpr const char* kNameStoredValue = "KRCcZgWy1NnpbF5vApBmS6zKN5PSptyYLpcF1aZNTFg=";

using SaveDataTest = StoreFixture;

TEST_F(SaveDataTest, StoredPairMatchesAnIndependentlyComputedVector) {
  // ECB uses no random start value, so the same key and text give the same output each time and
  // the whole store can be compared with fixed strings. A change to the key derivation, padding or
  // text form breaks this test, and would make values already stored unreadable.
  SaveData::SetVal(SettingMod::keyAudioSwitch, true);
  SaveData::SetVal(kNameKey, "小明 likes E-charts");
  EXPECT_EQ(prefs->Values(),
            (std::map<std::string, std::string>{{kAudioStoredKey, kAudioStoredTrue},
                                                {kNameStoredKey, kNameStoredValue}}));

  // The other direction uses a store that SetVal never touched, so an error made equally in
  // writing and reading cannot cancel itself out.
  auto fresh = std::make_shared<engine::MemoryPlayerPrefs>();
  fresh->SetString(kAudioStoredKey, kAudioStoredTrue);
  fresh->SetString(kNameStoredKey, kNameStoredValue);
  engine::PlayerPrefs::Use(fresh);
  EXPECT_TRUE(SaveData::GetVal<bool>(SettingMod::keyAudioSwitch));
  EXPECT_EQ(SaveData::GetVal<std::string>(kNameKey), "小明 likes E-charts");
}

// A float is written with as few digits as are needed to read the same float back: 0.1f becomes
// 0.1, not 0.100000001. A record is stored as its JSON, and a string is stored as it is, without
// quotes.
TEST_F(SaveDataTest, EachTypeIsStoredAsItsTextForm) {
  SaveData::SetVal("b1", true);
  SaveData::SetVal("b0", false);
  SaveData::SetVal("i", std::int32_t{-42});
  SaveData::SetVal("f", 0.1f);
  SaveData::SetVal("f2", 1e20f);
  SaveData::SetVal("s", std::string("a \"b\""));
  SaveData::SetVal("r", userLoginSend{"13800000000"});
  const std::pair<const char*, const char*> expected[] = {{"b1", "1"},
                                                          {"b0", "0"},
                                                          {"i", "-42"},
                                                          {"f", "0.1"},
                                                          {"f2", "1e+20"},
                                                          {"s", "a \"b\""},
                                                          {"r", R"({"Name":"13800000000"})"}};
  for (const auto& [key, text] : expected) EXPECT_EQ(SaveData::ReadText(key), text) << key;

  EXPECT_EQ(SaveData::GetVal<std::int32_t>("i"), -42);
  EXPECT_EQ(SaveData::GetVal<float>("f"), 0.1f);
  EXPECT_EQ(SaveData::GetVal<float>("f2"), 1e20f);
  EXPECT_EQ(SaveData::GetVal<userLoginSend>("r").Name, "13800000000");
}

// A flag is read by way of an integer, and 2 and -1 count as false, not as true in the C++ sense.
// Text that is not an integer gives no value at all, which differs from false.
TEST_F(SaveDataTest, BooleanIsTrueOnlyForTheInteger1) {
  const std::pair<std::int32_t, bool> cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (const auto& [stored, expected] : cases) {
    SaveData::SetVal("flag", stored);
    EXPECT_EQ(SaveData::TryGetVal<bool>("flag"), expected) << stored;
  }
  SaveData::SetVal("flag", std::string("yes"));
  EXPECT_FALSE(SaveData::TryGetVal<bool>("flag").has_value());
}

// A missing key is a normal state, so it must log nothing, unlike a value that is present but
// unreadable.
TEST_F(SaveDataTest, AbsentKeyReadsAsNothingWithoutAnError) {
  EXPECT_FALSE(SaveData::HasKey("missing"));
  EXPECT_FALSE(SaveData::TryGetVal<std::int32_t>("missing").has_value());
  EXPECT_EQ(SaveData::GetVal<std::string>("missing"), "");
  EXPECT_TRUE(engine::Log::Captured().empty());
  SaveData::SetVal("present", std::int32_t{1});
  SaveData::DeleteKey("present");
  EXPECT_FALSE(SaveData::HasKey("present"));
}

TEST_F(SaveDataTest, TextThatDoesNotParseAsTheTypeReadsAsNothing) {
  // The whole text must be one integer: a trailing letter, a leading space and a decimal part each
  // spoil it, and 99999999999 lies above the 32-bit limit of 2147483647. TryGetVal shows the
  // failure, while GetVal hides it behind 0.
  const char* texts[] = {"", "12a", " 12", "1.5", "99999999999"};
  for (const char* text : texts) {
    SaveData::SetVal("n", std::string(text));
    EXPECT_FALSE(SaveData::TryGetVal<std::int32_t>("n").has_value()) << text;
    EXPECT_EQ(SaveData::GetVal<std::int32_t>("n"), 0) << text;
  }
  SaveData::SetVal("n", std::string("x1.5"));
  EXPECT_FALSE(SaveData::TryGetVal<float>("n").has_value());
  EXPECT_TRUE(LoggedError("\"n\" is not a 32-bit integer"));
}

TEST_F(SaveDataTest, SetDefaultInfoNeverOverwrites) {
  SaveData::SetVal("k", std::int32_t{7});
  SaveData::SetDefaultInfo("k", std::int32_t{0});
  // The default has another type than the stored value and still must not replace it: what counts
  // is that the key exists, not whether its value fits.
  SaveData::SetDefaultInfo("k", std::string("other"));
  EXPECT_EQ(SaveData::GetVal<std::int32_t>("k"), 7);
  SaveData::SetDefaultInfo("new", std::string("default"));
  EXPECT_EQ(SaveData::GetVal<std::string>("new"), "default");
}

TEST_F(SaveDataTest, InitWritesTheSixDefaultsAndKeepsChangedValues) {
  SaveData::Init();
  // The six are the four settings, the privacy switch and the training records. The user list is
  // not among them, because its first read creates it.
  EXPECT_EQ(prefs->Values().size(), 6u);
  EXPECT_TRUE(SettingMod::audio());
  EXPECT_TRUE(SettingMod::musci());
  EXPECT_TRUE(SettingMod::vibrate());
  EXPECT_EQ(SettingMod::quality(), 0);
  EXPECT_TRUE(PrivateMod::ShowPrivate());
  EXPECT_EQ(SaveData::ReadText(UserTestInfoMod::keyUserTestInfo),
            "[null,null,null,null,null,null,null,null,null,null]");
  EXPECT_EQ(UserTestInfoMod::userTestInfo(), UserTestInfoArray{});
  EXPECT_FALSE(SaveData::HasKey(UserInfoMod::keyUserInfoLst));

  SettingMod::musci(false);
  SettingMod::quality(2);
  PrivateMod::ShowPrivate(false);
  // A second Init stands for the next start of the application: the three changed values must
  // survive it and the untouched one keeps its default.
  SaveData::Init();
  EXPECT_FALSE(SettingMod::musci());
  EXPECT_EQ(SettingMod::quality(), 2);
  EXPECT_FALSE(PrivateMod::ShowPrivate());
  EXPECT_TRUE(SettingMod::audio());
}

TEST_F(SaveDataTest, LogicalKeysOfTheApplicationAreDistinct) {
  const std::string_view all[] = {keys::kAudioSwitch,
                                  keys::kMusicSwitch,
                                  keys::kVibrateSwitch,
                                  keys::kQualitySettings,
                                  keys::kPrivateSwitch,
                                  keys::kUserTestInfo,
                                  keys::kUserInfoLst,
                                  keys::kColorLevel,
                                  keys::kDistinguishLevel,
                                  keys::kGaborLevel,
                                  keys::kShuttleLevel,
                                  keys::kTrainingFraction,
                                  keys::kPostponeFractionLst[0],
                                  keys::kPostponeFractionLst[1],
                                  keys::kPostponeFractionLst[2],
                                  keys::kRememberedLogin};
  // Two settings with the same stored key would overwrite each other. A set drops duplicates, so
  // it is as large as the list only if the stored keys all differ.
  std::set<std::string> stored;
  for (auto key : all) stored.insert(SaveData::StoredKey(key));
  EXPECT_EQ(stored.size(), std::size(all));
}

// A damaged user list must not take the family's history with it. One damaged character in the
// middle garbles the JSON; one in the last block breaks the padding and the value no longer
// decrypts.
TEST_F(SaveDataTest, DamagedUserListReadsEmptyAndIsKeptBeforeItIsReplaced) {
  UserInfoLst family = UserInfoMod::PlaceholderList();
  family.users[0].list.push_back(UserTest{true, 1700000000, "1m", 8, 9, 8, "tip", "E"});
  const std::string storedKey = SaveData::StoredKey(UserInfoMod::keyUserInfoLst);
  const std::string backup = SaveData::BackupKey(UserInfoMod::keyUserInfoLst, 1);
  // ECB decrypts each block on its own. A change 150 characters before the end therefore spoils
  // one inner block and leaves the padding intact, so decryption succeeds and the JSON fails; a
  // change 6 characters before the end hits the last block and its padding.
  for (int fromEnd : {150, 6}) {
    // Calling SetUp again gives each pass an empty store; otherwise the second pass would find the
    // backup made by the first.
    SetUp();
    UserInfoMod::userInfoList(family);
    std::string damaged = prefs->GetString(storedKey);
    char& c = damaged[damaged.size() - static_cast<std::size_t>(fromEnd)];
    // One Base64 letter is swapped for another, so the text keeps its length and stays valid
    // Base64 and only the bytes under it change. The check for 'A' makes sure that the letter
    // really differs.
    c = c == 'A' ? 'B' : 'A';
    prefs->SetString(storedKey, damaged);

    const UserInfoLst read = UserInfoMod::userInfoList();
    EXPECT_EQ(read.index, -1) << fromEnd;
    EXPECT_TRUE(read.users.empty()) << fromEnd;
    EXPECT_TRUE(LoggedError("\"ovisel.user.list\"")) << fromEnd;
    // The backup holds the damaged text exactly as it stood in the preferences, not a partly
    // decrypted form.
    EXPECT_EQ(SaveData::GetVal<std::string>(backup), damaged) << fromEnd;

    // Reading again keeps one copy; the next write replaces the value but not the copy.
    UserInfoMod::userInfoList();
    UserInfoLst fresh = UserInfoMod::PlaceholderList();
    fresh.users[0].name = "新";
    UserInfoMod::userInfoList(fresh);
    EXPECT_EQ(UserInfoMod::userInfoList(), fresh) << fromEnd;
    EXPECT_EQ(SaveData::GetVal<std::string>(backup), damaged) << fromEnd;
    // Two reads and one write after the damage must not use a second backup number.
    EXPECT_FALSE(SaveData::HasKey(SaveData::BackupKey(UserInfoMod::keyUserInfoLst, 2)));
  }
  EXPECT_TRUE(LoggedError("does not decrypt"));
}

TEST_F(SaveDataTest, ValueUnderAnotherKeyIsKeptWhenOverwrittenUnread) {
  SaveData::SetVal("a", std::int32_t{5});
  const std::string foreign = prefs->GetString(SaveData::StoredKey("a"));
  // The cipher key is derived from the stored key, so text encrypted for "a" does not decrypt
  // under "b". It is overwritten without having been read, which shows that SetVal itself checks
  // the old value and keeps it before replacing it.
  prefs->SetString(SaveData::StoredKey("b"), foreign);
  SaveData::SetVal("b", std::int32_t{6});
  EXPECT_EQ(SaveData::GetVal<std::int32_t>("b"), 6);
  EXPECT_EQ(SaveData::GetVal<std::string>(SaveData::BackupKey("b", 1)), foreign);
  // A readable value is simply replaced.
  SaveData::SetVal("a", std::int32_t{7});
  EXPECT_FALSE(SaveData::HasKey(SaveData::BackupKey("a", 1)));
}

TEST_F(SaveDataTest, RecordOfTheWrongShapeReadsEmptyAndIsKept) {
  // An unknown member and a null list are accepted, but a wrong type anywhere below refuses the
  // whole record. The height 4294967296 is 2^32 and would wrap to 0 if it were cut to 32 bits.
  const struct {
    const char* json;
    bool decodes;
  } cases[] = {
      {R"({"index":1})", true},
      {R"({})", true},
      {R"({"index":1,"users":null,"extra":[1,2]})", true},
      {R"({"index":"1","users":[]})", false},
      {R"({"index":1.5,"users":[]})", false},
      {R"({"index":1,"users":[null]})", false},
      {R"({"index":1,"users":[{"list":[{"time":"noon"}]}]})", false},
      {R"({"index":1,"users":[{"height":4294967296}]})", false},
      {R"([1,2])", false},
      {R"(null)", false},
      {R"({"index":1,)", false},
  };
  for (const auto& c : cases) {
    // A string is stored unchanged, so writing the JSON as a string leaves the same stored text as
    // a record would.
    SaveData::SetVal(UserInfoMod::keyUserInfoLst, std::string(c.json));
    const auto read = SaveData::TryGetVal<UserInfoLst>(UserInfoMod::keyUserInfoLst);
    EXPECT_EQ(read.has_value(), c.decodes) << c.json;
    if (!c.decodes) {
      EXPECT_EQ(UserInfoMod::userInfoList(), UserInfoLst{}) << c.json;
    }
  }
  // The copy is the stored text as it was, which still decrypts to the JSON it held.
  const std::string kept =
      SaveData::GetVal<std::string>(SaveData::BackupKey(UserInfoMod::keyUserInfoLst, 1));
  // The first backup belongs to the first refused row, the one with the index in quotes; later
  // failures did not replace it. The copy is still encrypted under the original entry's key, so
  // that key is needed to open it, not the backup's.
  EXPECT_EQ(AES::AesDecryptor_Base64(kept, SaveData::StoredKey(UserInfoMod::keyUserInfoLst)),
            R"({"index":"1","users":[]})");
}

}  // namespace
}  // namespace data
