/*
 * Checks the video catalogue from its JSON text to the screen rules built on it. The shipped
 * resources are read from their folder and walked item by item, while hand-written texts go
 * straight to the parsers to pin down which item and which fault an error names. Start-up is tried
 * through the shared VideoConfig instance, which is reset before and after so that no catalogue
 * leaks from one test into another. The remaining tests run tables of numbers through functions
 * that take their whole input as arguments, so they need no catalogue loaded.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "video/Carousel.h"
#include "video/Dispatch.h"
#include "video/VideoConfig.h"

namespace video {
namespace {

// Visits an item before its children, to any depth, and hands down the index of the top-level
// entry unchanged, because a nested key is checked against the entry it sits under and not against
// its direct parent.
void Walk(const VideoInfo& item, std::int32_t entry,
          const std::function<void(const VideoInfo&, std::int32_t)>& f) {
  f(item, entry);
  for (const VideoInfo& c : item.child) Walk(c, entry, f);
}

// Works without decoding: ASCII and continuation bytes (0x80 to 0xBF) can't fall in the range, so
// a hit is a lead byte. The bytes are read as unsigned char because a signed one would turn 0xE4
// into -28 and no comparison would hold. 甲 is E7 94 B2 and matches on its first byte; an empty
// string gives false.
bool HasChinese(const std::string& s) {
  // Any code point of the CJK block is three UTF-8 bytes starting with 0xE4..0xE9.
  for (unsigned char ch : s)
    if (ch >= 0xE4 && ch <= 0xE9) return true;
  return false;
}

TEST(CatalogueTest, ShippedCatalogueCoversEveryTypeAndFollowsTheKeyRule) {
  const VideoConfig c = VideoConfig::Read(OVISEL_CATALOGUE_DIR);
  // Fatal on purpose, since the next lines index the first two entries.
  ASSERT_GE(c.config.size(), 4u);
  EXPECT_EQ(c.config[0].type, VideoEnum::Child);
  EXPECT_EQ(c.config[1].type, VideoEnum::Child);
  EXPECT_EQ(c.config[1].child.size(), 4u) << "the second menu shows exactly four cards";
  std::set<VideoEnum> types;
  bool file = false, signedHttps = false, plainHttp = false;
  for (std::size_t i = 0; i < c.config.size(); ++i) {
    Walk(c.config[i], static_cast<std::int32_t>(i), [&](const VideoInfo& item, std::int32_t e) {
      SCOPED_TRACE(item.Title(0));
      types.insert(item.type);
      // Keys come in blocks of a hundred: 100 to 199 belong to entry 0, and 200 starts entry 1.
      EXPECT_EQ(EntryOfKey(item.videoIndex), e);
      EXPECT_TRUE(HasChinese(item.Title(0)) && HasChinese(item.Title(1)));
      // The flags gather over the whole walk, as no single item has to show all three sources.
      file = file || item.HasPath();
      // Searching backwards from position 0 can match only at the start, which makes this a prefix
      // test.
      signedHttps = signedHttps || item.url.rfind("https://", 0) == 0;
      plainHttp = plainHttp || item.url.rfind("http://", 0) == 0;
    });
  }
  // The set drops repeats, so equal sizes mean that each type occurs at least once.
  EXPECT_EQ(types.size(), static_cast<std::size_t>(kVideoEnumCount));
  EXPECT_TRUE(file && signedHttps && plainHttp);
  EXPECT_TRUE(c.eyesConfig.HasPath());
  // The eyes video's key must map past the last entry, or it would land in a block that catalogue
  // items use.
  EXPECT_GE(EntryOfKey(c.eyesConfig.videoIndex), static_cast<std::int32_t>(c.config.size()));
}

TEST(CatalogueTest, BrokenResourcesNameTheItemAndTheFault) {
  // Entry 0, left open inside its child array: a case appends its children, closes the entry and
  // adds b, a complete entry 1. Both halves are valid, so the reported fault is the one the case
  // itself brings in.
  const std::string a =
      R"({"title":["甲","乙"],"img":"ui://Video/card","type":2,"videoIndex":100,"child":[)";
  const std::string b =
      R"({"title":["丙","丁"],"img":"ui://Video/card","type":2,"videoIndex":200})";
  // The item is the path of indices to the faulty place, empty when the fault concerns the
  // catalogue as a whole; the fault is only a fragment of the expected message.
  struct Case {
    std::string text;
    std::string item;
    std::string fault;
  } cases[] = {
      {"[", "", "not valid JSON"},
      {"{}", "", "not a JSON array"},
      {"[" + b + "]", "", "at least two entries"},
      {"[" + a + "]} " + b + "]", "", "not valid JSON"},
      {"[" + a + R"({"title":["a","b"],"img":"ui://V/c","type":14,"videoIndex":101}]},)" + b + "]",
       "[0].child[0]", "unknown type 14"},
      {"[" + a + R"({"title":["a","b"],"img":"ui://V/c","type":"6","videoIndex":101}]},)" + b + "]",
       "[0].child[0]", "unknown type \"6\""},
      {"[" + a + R"({"title":["a","b"],"img":"ui://V/c","type":6,"videoIndex":200}]},)" + b + "]",
       "[0].child[0]", "outside 100..199"},
      {"[" + a + R"({"title":["a","b"],"img":"ui://V/c","type":6,"videoIndex":99}]},)" + b + "]",
       "[0].child[0]", "outside 100..199"},
      {"[" + a + R"({"title":["a","b"],"img":"ui://V/c","type":6,"videoIndex":101},)" +
           R"({"title":["a","b"],"img":"ui://V/c","type":3,"videoIndex":101}]},)" + b + "]",
       "[0].child[1]", "already the key"},
      {"[" + a + R"({"title":["a","b"],"img":"ui://V/c","type":0,"videoIndex":101}]},)" + b + "]",
       "[0].child[0]", "needs a \"url\" or a \"path\""},
      {"[" + a +
           R"({"title":["a","b"],"img":"ui://V/c","type":0,"videoIndex":101,"path":"../x.mp4"}]},)" +
           b + "]",
       "[0].child[0]", "inside the asset folder"},
      {"[" + a +
           R"({"title":["a","b"],"img":"ui://V/c","type":0,"videoIndex":101,"url":"ftp://x/a.mp4"}]},)" +
           b + "]",
       "[0].child[0]", "neither an http"},
      {"[" + a + R"({"title":["a"],"img":"ui://V/c","type":6,"videoIndex":101}]},)" + b + "]",
       "[0].child[0]", "two texts"},
      {"[" + a + R"({"title":["a","b"],"img":"card.png","type":6,"videoIndex":101}]},)" + b + "]",
       "[0].child[0]", "ui://"},
      {"[" + a + R"({"title":["a","b"],"img":"ui://V/c","type":6,"videoIndex":101,"Url":"x"}]},)" +
           b + "]",
       "[0].child[0]", "unknown field \"Url\""},
      {"[" + a + R"({"title":["a","b"],"img":"ui://V/c","type":6,"videoIndex":101,"child":[]}]},)" +
           b + "]",
       "[0].child[0]", "only an item of type Child"},
      {"[" + a + R"({"title":["a","b"],"img":"ui://V/c","type":6}]},)" + b + "]", "[0].child[0]",
       "\"videoIndex\" is missing"},
      {"[" + a + "]}," + R"({"title":["丙","丁"],"img":"ui://V/c","type":6,"videoIndex":200}])",
       "[1]", "type Child (2)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      ParseCatalogue(c.text, "VideoConfig.json");
      // Reached only if nothing was thrown. It doesn't end the test, so the remaining cases still
      // run.
      ADD_FAILURE() << "accepted";
    } catch (const CatalogueError& e) {
      EXPECT_EQ(e.resource(), "VideoConfig.json");
      EXPECT_EQ(e.item(), c.item);
      EXPECT_NE(std::string(e.what()).find(c.fault), std::string::npos) << e.what();
    }
  }
  // The same items in order are accepted, nested keys included.
  const auto ok = ParseCatalogue(
      "[" + a + R"({"title":["a","b"],"img":"ui://V/c","type":2,"videoIndex":150,"child":[)" +
          R"({"title":["a","b"],"img":"ui://V/c","type":1,"videoIndex":199,"url":"https://h/v.mp4"}]}]},)" +
          b + "]",
      "VideoConfig.json");
  ASSERT_EQ(ok.size(), 2u);
  // The key 150 and, one level deeper, 199 both stay in entry 0's block: depth doesn't narrow the
  // range, and 199 is its last valid key.
  EXPECT_EQ(ok[0].child[0].child[0].type, VideoEnum::D3);
  EXPECT_TRUE(ok[1].child.empty());
}

TEST(CatalogueTest, EyesVideoMustNotCountTowardsAnEntry) {
  const std::string eyes =
      R"({"title":["眼睛","秘密"],"img":"ui://V/c","type":0,"path":"v/e.mp4","videoIndex":)";
  // The last argument is the number of catalogue entries. With 6 of them, 9900 lies beyond every
  // block, while 300 falls into that of entry 2.
  EXPECT_NO_THROW(ParseEyesVideo(eyes + "9900}", "EyesVideoConfig.json", 6));
  EXPECT_THROW(ParseEyesVideo(eyes + "300}", "EyesVideoConfig.json", 6), CatalogueError);
  // The key is the accepted 9900 here, so the refusal has to come from the type or the absent
  // path.
  EXPECT_THROW(ParseEyesVideo(R"({"title":["a","b"],"img":"ui://V/c","type":6,"videoIndex":9900})",
                              "EyesVideoConfig.json", 6),
               CatalogueError);
}

TEST(CatalogueTest, FailedStartUpKeepsNoHalfCatalogue) {
  namespace fs = std::filesystem;
  const auto dir = fs::temp_directory_path() / "ovisel-catalogue-test";
  fs::remove_all(dir);
  fs::create_directories(dir);
  // The instance outlives a single test, so one left from earlier is dropped first.
  VideoConfig::Reset();
  // No catalogue in the folder at all: an empty one.
  VideoConfig::Create(dir.string());
  ASSERT_NE(VideoConfig::inst(), nullptr);
  EXPECT_TRUE(VideoConfig::inst()->config.empty());
  // One of the two missing, or one broken: start-up stops with the file named.
  VideoConfig::Reset();
  // Only the catalogue is copied, which leaves the eyes file missing for the first pass of the
  // loop.
  fs::copy_file(fs::path(OVISEL_CATALOGUE_DIR) / VideoConfig::kConfigFile,
                dir / VideoConfig::kConfigFile);
  for (const char* eyes : {"", "{\"title\": [\"a\"]}"}) {
    // The empty text writes nothing and keeps the file absent; the second pass creates it with too
    // few titles. The temporary stream closes at the end of this statement, so the text is on disk
    // before Create reads it.
    if (*eyes) std::ofstream(dir / VideoConfig::kEyesConfigFile) << eyes;
    try {
      VideoConfig::Create(dir.string());
      ADD_FAILURE() << "accepted: " << eyes;
    } catch (const CatalogueError& e) {
      EXPECT_NE(std::string(e.what()).find("EyesVideoConfig.json"), std::string::npos);
    }
    // The catalogue file itself was good, yet a fault in the other file must leave no instance
    // behind.
    EXPECT_EQ(VideoConfig::inst(), nullptr);
  }
  // A good folder must work straight after the failures, with no reset in between.
  VideoConfig::Create(OVISEL_CATALOGUE_DIR);
  ASSERT_NE(VideoConfig::inst(), nullptr);
  EXPECT_GE(VideoConfig::inst()->config.size(), 4u);
  VideoConfig::Reset();
  fs::remove_all(dir);
}

TEST(CatalogueTest, DispatcherTypeTable) {
  // -1 marks a type without a lesson or a variant. Otherwise lessons count from type 7 and
  // variants from type 3, so type 9 is lesson 2 and type 5 is variant 2.
  struct Case {
    std::int32_t type;
    Opens opens;
    int lesson;
    int variant;
  } cases[] = {
      {0, Opens::Player, -1, -1},  {1, Opens::Player, -1, -1},  {2, Opens::Nothing, -1, -1},
      {3, Opens::Postpone, -1, 0}, {4, Opens::Postpone, -1, 1}, {5, Opens::Postpone, -1, 2},
      {6, Opens::Shuttle, -1, -1}, {7, Opens::Lesson, 0, -1},   {8, Opens::Lesson, 1, -1},
      {9, Opens::Lesson, 2, -1},   {10, Opens::Lesson, 3, -1},  {11, Opens::Lesson, 4, -1},
      {12, Opens::Lesson, 5, -1},  {13, Opens::Nothing, -1, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    const auto type = VideoEnumFrom(c.type);
    // Must be fatal, because the optional is dereferenced below.
    ASSERT_TRUE(type);
    EXPECT_EQ(OpensFor(*type), c.opens);
    EXPECT_EQ(LessonOf(*type), c.lesson);
    EXPECT_EQ(PostponeVariantOf(*type), c.variant);
  }
  // The nearest numbers on either side of the valid 0 to 13.
  EXPECT_FALSE(VideoEnumFrom(-1));
  EXPECT_FALSE(VideoEnumFrom(14));
}

TEST(CatalogueTest, CarouselTurnsAndShrinksCardsByTheirDistanceFromTheCentre) {
  // A 1920-wide view over cards 520 wide: a card whose centre sits at scroll + 960 is centred.
  struct Case {
    float scroll, itemX;
    float rotation, scale;
  } cases[] = {
      {0, 700, 0, 1},                                 // centred
      {260, 700, 15, 0.88f},                          // half a card left of the centre
      {0, 960, -15, 0.88f},                           // half a card right of the centre
      {520, 700, 30, 0.76f},                          // one card away
      {0, 180, 30, 0.76f},                            // one card away, the other way round
      {0, 1220, -30, 0.76f}, {1040, 700, 60, 0.76f},  // two cards away: turned further, no smaller
      {0, -340, 60, 0.76f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.scroll << " " << c.itemX);
    // The rows fit a distance of scroll + 960 - (itemX + 260), counted in cards of 520: 30 degrees
    // a card, and 0.24 less scale a card up to one card. For scroll 260 and itemX 700 that is 260,
    // half a card, hence 15 degrees and 0.88.
    const CardTransform t = CarouselTransform(c.scroll, 1920, c.itemX, 520);
    EXPECT_NEAR(t.rotationY, c.rotation, 1e-3);
    EXPECT_NEAR(t.scale, c.scale, 1e-5);
  }
  // A card of width 0 can't be a unit of distance, so the result is a flat card at full size.
  const CardTransform flat = CarouselTransform(100, 1920, 700, 0);
  EXPECT_EQ(flat.rotationY, 0);
  EXPECT_EQ(flat.scale, 1);
}

TEST(CatalogueTest, CardRowSizing) {
  struct Case {
    std::size_t count;
    bool resize;
    float width;
  } cases[] = {{0, false, 0}, {3, false, 0}, {4, true, 1440}, {5, true, 1476}, {7, true, 1476}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.count);
    // Four cards of 360 fill 1440; from five on the width stays at 1476, which is 4.1 cards. Fewer
    // than four leave the row as it is, so their sizes aren't compared.
    const RowSize s = CardRowSize(c.count, 360, 480);
    EXPECT_EQ(s.resize, c.resize);
    EXPECT_EQ(s.noGap, c.resize);
    if (c.resize) {
      EXPECT_FLOAT_EQ(s.width, c.width);
      EXPECT_FLOAT_EQ(s.height, 480);
    }
  }
}

}  // namespace
}  // namespace video
