// The player screen's position texts and key handling, and the names and completeness checks of
// the download cache.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "engine/WebRequest.h"
#include "video/PlayerRules.h"
#include "video/VideoCache.h"

namespace fs = std::filesystem;
using namespace video;

TEST(PlayerRulesTest, ClockTextsUseWholeMinutesAndSeconds) {
  // Seconds are cut, not rounded: 59.7 is still 00:59. Minutes run on past 59 with no hour field,
  // so 3600 gives 60:00, and a negative position shows as 00:00.
  struct Case {
    double position, length;
    std::string bar, control;
  };
  for (const Case& c :
       {Case{0, 0, "00:00", "00:00/00:00"}, Case{30, 750, "00:30", "00:30/12:30"},
        Case{59.7, 65, "00:59", "00:59/01:05"}, Case{60, 60, "01:00", "01:00/01:00"},
        Case{65.2, 3600, "01:05", "01:05/60:00"}, Case{-1, 4, "00:00", "00:00/00:04"}}) {
    EXPECT_EQ(PlayClock(c.position), c.bar) << c.position;
    EXPECT_EQ(PlayTimeText(c.position, c.length), c.control) << c.position;
  }
}

TEST(PlayerRulesTest, KeysOfAFrame) {
  PlayerKeyFrame none;
  PlayerKeyFrame left = none;
  // A key going down counts as held in the same frame, so a press sets both flags; the frames
  // further down with only the held flag stand for the frames that follow.
  left.anyHeld = left.anyDown = left.leftDown = left.leftHeld = true;
  PlayerKeyFrame right = none;
  right.anyHeld = right.anyDown = right.rightDown = right.rightHeld = true;
  PlayerKeyFrame ret = none;
  ret.anyHeld = ret.anyDown = ret.returnDown = true;
  PlayerKeyFrame leftHeld = none;
  leftHeld.anyHeld = leftHeld.leftHeld = true;
  PlayerKeyFrame rightHeld = none;
  rightHeld.anyHeld = rightHeld.rightHeld = true;
  PlayerKeyFrame clickAndKey = ret;
  // Return again, now with a mouse button down, to show that the button blocks the toggle but
  // still restarts the hide timer.
  clickAndKey.pointerHeld = true;

  // The press count goes in and comes out because it lives with the caller from frame to frame.
  struct Case {
    const char* what;
    PlayerKeyFrame keys;
    bool accepting, hidden;
    std::int64_t pressesBefore;
    bool restart, show, toggle;
    double seek;
    std::int64_t pressesAfter;
  };
  // Only presses count, and every tenth one seeks: 9 becomes 10 and gives -1, while 10 becomes 11
  // and gives 0. A held arrow seeks in each frame and leaves the count at 3. As a press also has
  // its held flag set, the press must be looked at first, or press 1 would seek as well.
  for (const Case& c : {
           Case{"no key", none, true, false, 0, false, false, false, 0, 0},
           Case{"not accepting", ret, false, false, 0, false, false, false, 0, 0},
           Case{"hidden: the key only shows", ret, true, true, 0, true, true, false, 0, 0},
           Case{"hidden arrow does not count", left, true, true, 8, true, true, false, 0, 8},
           Case{"Return toggles", ret, true, false, 0, true, false, true, 0, 0},
           Case{"a mouse button held", clickAndKey, true, false, 0, true, false, false, 0, 0},
           Case{"left press 1", left, true, false, 0, true, false, false, 0, 1},
           Case{"left press 10 seeks back", left, true, false, 9, true, false, false, -1, 10},
           Case{"right press 20 seeks on", right, true, false, 19, true, false, false, 1, 20},
           Case{"right press 11", right, true, false, 10, true, false, false, 0, 11},
           Case{"left held seeks every frame", leftHeld, true, false, 3, true, false, false, -1, 3},
           Case{"right held seeks every frame", rightHeld, true, false, 3, true, false, false, 1,
                3},
       }) {
    // A copy, since the step changes the count through a reference and the case is const.
    std::int64_t presses = c.pressesBefore;
    PlayerKeyAction a = StepPlayerKeys(c.keys, c.accepting, c.hidden, presses);
    EXPECT_EQ(a.restartHideTimer, c.restart) << c.what;
    EXPECT_EQ(a.show, c.show) << c.what;
    EXPECT_EQ(a.toggle, c.toggle) << c.what;
    EXPECT_EQ(a.seek, c.seek) << c.what;
    EXPECT_EQ(presses, c.pressesAfter) << c.what;
  }
}

// A name is a stem of 64 characters plus the extension, whatever the address holds. The extension
// is taken ahead of the query and put in lower case, so FAR.MP4?e=1&token=x ends in .mp4; an
// overlong one such as .verylong is dropped. An address with 5000 letters still gives just 69
// characters.
TEST(VideoCacheTest, NamesComeFromTheWholeAddressAndStayInTheFolder) {
  struct Case {
    std::string url;
    std::string ext;
  };
  const std::vector<Case> cases = {
      {"https://a.example/training/far_gaze.mp4", ".mp4"},
      {"https://b.example/other/far_gaze.mp4", ".mp4"},  // same last segment, another file
      {"https://a.example/training/FAR.MP4?e=1&token=x", ".mp4"},
      {"https://a.example/training/..", ""},
      {"https://a.example/x/%2F..%2Fescape", ""},
      {"https://a.example/" + std::string(5000, 'n') + ".webm", ".webm"},
      {"https://a.example/video.tar.verylong", ""},
      {"https://a.example/noext", ""},
  };
  std::set<std::string> names;
  for (const Case& c : cases) {
    std::string name = VideoCache::FileName(c.url);
    EXPECT_EQ(name.size(), 64 + c.ext.size()) << c.url;
    EXPECT_EQ(name.substr(64), c.ext) << c.url;
    EXPECT_EQ(name.find('/'), std::string::npos);
    EXPECT_EQ(name.find(".."), std::string::npos);
    // A name that changed between calls would make a cached video impossible to find again.
    EXPECT_EQ(VideoCache::FileName(c.url), name) << "stable";
    names.insert(name);
    // The parent must be the data folder itself, so no address can lead into another directory.
    EXPECT_EQ(fs::path(VideoCache::PathFor(c.url)).parent_path(),
              fs::path(engine::Paths::DataDir()));
    EXPECT_EQ(VideoCache::TempPathFor(c.url), VideoCache::PathFor(c.url) + ".part");
  }
  // Equal names would collapse in the set, so this catches two addresses that share a cache file,
  // like the two far_gaze.mp4.
  EXPECT_EQ(names.size(), cases.size());
}

TEST(VideoCacheTest, OnlyACompleteDownloadIsKept) {
  engine::Runtime::Reset();
  // The process id keeps test processes that run at the same time out of each other's folder.
  fs::path dir = fs::temp_directory_path() / ("ovisel-cache-" + std::to_string(getpid()));
  fs::create_directories(dir);
  // An empty announced length means that the header is left out, not that it is zero.
  struct Case {
    const char* what;
    engine::WebResult result;
    std::size_t bytes;
    std::string announced;
    bool complete;
  };
  // The 404 page delivers all 9 of its 9 bytes and is still refused: a matching length isn't
  // enough without a successful result. With no length announced, success alone decides.
  for (const Case& c : {Case{"whole", engine::WebResult::Success, 100, "100", true},
                        Case{"no length announced", engine::WebResult::Success, 100, "", true},
                        Case{"short", engine::WebResult::Success, 60, "100", false},
                        Case{"refused", engine::WebResult::ConnectionError, 0, "", false},
                        Case{"not found", engine::WebResult::ProtocolError, 9, "9", false}}) {
    // The transport refers to the current case, so it is set anew in each pass and must not be
    // used once the loop is over.
    engine::WebRequest::SetTransport(std::make_shared<engine::ScriptedWebTransport>(
        [&](const engine::WebRequest&, engine::WebResponse& r) {
          r.result = c.result;
          r.responseCode = c.result == engine::WebResult::ProtocolError ? 404 : 200;
          r.body.assign(c.bytes, 'v');
          if (!c.announced.empty()) r.headers["content-length"] = c.announced;
          return true;
        }));
    std::string temp = (dir / "v.mp4.part").string(), kept = (dir / "v.mp4").string();
    auto request = engine::WebRequest::Get("https://example.invalid/v.mp4");
    request->SetDownloadFile(temp);
    request->Send();
    // The answer has to arrive within this one step, as the checks below read the request right
    // after it.
    engine::Runtime::Get().Step(1.0 / 30);
    std::string why;
    EXPECT_EQ(VideoCache::IsComplete(*request, &why), c.complete) << c.what;
    // The reason is filled in exactly when the download is refused.
    EXPECT_EQ(why.empty(), c.complete) << c.what << ": " << why;
    if (c.complete) {
      EXPECT_TRUE(VideoCache::Commit(temp, kept, &why));
      EXPECT_EQ(fs::file_size(kept), c.bytes);
      EXPECT_FALSE(fs::exists(temp));
      // Frees the name for the next complete case, which commits to the same path.
      VideoCache::Remove(kept);
    }
  }
  // A missing temporary file is reported by the return value, and the reason may be left out with
  // a null pointer.
  EXPECT_FALSE(
      VideoCache::Commit((dir / "absent.part").string(), (dir / "absent").string(), nullptr));
  // Removes the scripted transport, whose references into the loop are no longer valid, before
  // other tests send requests.
  engine::WebRequest::SetTransport(nullptr);
  fs::remove_all(dir);
}
