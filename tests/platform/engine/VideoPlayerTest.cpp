// The video player on the clips the build draws, in simulated time: loading, length and frame
// count, the position following the runtime's clock, seeking, looping, the end event, pictures
// that match the position, and broken files reported as errors.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/Runtime.h"
#include "engine/VideoPlayer.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

const std::string kFlat = std::string(OVISEL_TEST_ASSET_DIR) + "/videos/clip_flat.mp4";
const std::string kStereo = std::string(OVISEL_TEST_ASSET_DIR) + "/videos/clip_stereo.mp4";

struct Recorder {
  int prepared = 0;
  int ends = 0;
  std::vector<std::string> errors;
  std::vector<std::pair<double, std::int64_t>> atEnd;  // time and frame seen by each end event
  void Attach(VideoPlayer& p) {
    p.prepareCompleted.Add([this] { ++prepared; });
    p.loopPointReached.Add([this, &p] {
      ++ends;
      atEnd.emplace_back(p.time(), p.frame());
    });
    p.errorReceived.Add([this](const std::string& m) { errors.push_back(m); });
  }
};

class VideoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Runtime::Reset();
    VideoPlayer::SetClock(VideoClock::Simulated);
  }
  static std::vector<std::uint8_t> Pixels(const VideoPlayer& p) {
    const VideoFrame& f = p.CurrentFrame();
    std::vector<std::uint8_t> out;
    for (int y = 0; y < f.height; ++y)
      out.insert(out.end(), f.pixels + y * f.stride, f.pixels + y * f.stride + f.width * 4);
    return out;
  }
};

TEST_F(VideoPlayerTest, OpensAClipWithItsLengthFrameCountAndSize) {
  struct Case {
    std::string file;
    double length;
    std::int64_t frames;
    int width, height;
  };
  for (const Case& c : {Case{kFlat, 4, 120, 1280, 720}, Case{kStereo, 3, 90, 1280, 360}}) {
    SCOPED_TRACE(c.file);
    VideoPlayer player("t");
    Recorder r;
    r.Attach(player);
    player.Open(c.file);
    EXPECT_TRUE(VideoPlayer::LibraryLoaded());
    Runtime::Get().Step(1.0 / 30);
    EXPECT_EQ(r.prepared, 1);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_TRUE(player.isPrepared());
    EXPECT_NEAR(player.length(), c.length, 0.05);
    EXPECT_EQ(player.frameCount(), c.frames);
    EXPECT_DOUBLE_EQ(player.frameRate(), 30);
    EXPECT_EQ(player.width(), c.width);
    EXPECT_EQ(player.height(), c.height);
    // Paused until Play: a picture of the first frame and no movement.
    EXPECT_GT(player.CurrentFrame().serial, 0u);
    EXPECT_EQ(player.CurrentFrame().width, c.width);
    Runtime::Get().Run(1);
    EXPECT_EQ(player.time(), 0);
    EXPECT_FALSE(player.isPlaying());
  }
}

TEST_F(VideoPlayerTest, PositionFollowsSimulatedTimeAndEndsOnceAtTheLength) {
  VideoPlayer player("t");
  Recorder r;
  r.Attach(player);
  player.Open(kFlat);
  player.Play();
  Runtime::Get().Run(2);
  EXPECT_NEAR(player.time(), 2, 1e-6);
  EXPECT_EQ(player.frame(), 60);
  player.Pause();
  Runtime::Get().Run(1);
  EXPECT_NEAR(player.time(), 2, 1e-6);
  player.Play();
  Runtime::Get().Run(1.9);
  EXPECT_EQ(r.ends, 0);
  Runtime::Get().Run(0.2);
  ASSERT_EQ(r.ends, 1);
  // While the event runs the player stands at the end: the 99 % rule of the screens holds.
  EXPECT_NEAR(r.atEnd[0].first, player.length(), 1e-9);
  EXPECT_EQ(r.atEnd[0].second, player.frameCount());
  EXPECT_FALSE(player.isPlaying());
  Runtime::Get().Run(3);
  EXPECT_EQ(r.ends, 1);
  EXPECT_NEAR(player.time(), player.length(), 1e-9);
}

TEST_F(VideoPlayerTest, LoopingFiresTheEndAtEveryLoopAndKeepsPlaying) {
  VideoPlayer player("t");
  Recorder r;
  r.Attach(player);
  player.Open(kStereo);  // 3 s
  player.SetLooping(true);
  player.Play();
  Runtime::Get().Run(7.5);
  EXPECT_EQ(r.ends, 2);
  for (auto& [t, frame] : r.atEnd) EXPECT_GE(frame, player.frameCount() * 99 / 100);
  EXPECT_TRUE(player.isPlaying());
  EXPECT_NEAR(player.time(), 1.5, 0.04);
}

TEST_F(VideoPlayerTest, SeeksAreClampedAndShowTheFrameOfThePosition) {
  VideoPlayer player("t");
  player.Open(kFlat);
  struct Case {
    double to;
    double expected;
    std::int64_t frame;
  };
  for (const Case& c :
       {Case{1.5, 1.5, 45}, Case{-3, 0, 0}, Case{99, 4, 120}, Case{3.99, 3.99, 119}}) {
    player.SetTime(c.to);
    EXPECT_NEAR(player.time(), c.expected, 1e-6) << c.to;
    EXPECT_EQ(player.frame(), c.frame) << c.to;
  }
  player.SetTime(2);
  player.Seek(-1);
  EXPECT_NEAR(player.time(), 1, 1e-6);
  player.Seek(+0.5);
  EXPECT_NEAR(player.time(), 1.5, 1e-6);

  // The picture belongs to the position: the same time gives the same pixels, another time other
  // pixels, also when reached by playing rather than seeking.
  player.SetTime(1);
  Runtime::Get().Step(1.0 / 30);
  auto atOne = Pixels(player);
  player.SetTime(2);
  Runtime::Get().Step(1.0 / 30);
  auto atTwo = Pixels(player);
  EXPECT_NE(atOne, atTwo);
  player.SetTime(0.5);
  player.Play();
  Runtime::Get().Run(0.5);
  player.Pause();
  Runtime::Get().Step(1.0 / 30);
  EXPECT_NEAR(player.time(), 1, 1e-6);
  EXPECT_EQ(Pixels(player), atOne);
}

TEST_F(VideoPlayerTest, BrokenOrMissingFilesGiveTheErrorEvent) {
  fs::path dir = fs::temp_directory_path() / ("ovisel-video-" + std::to_string(getpid()));
  fs::create_directories(dir);
  std::mt19937 rng(7);
  {
    std::ofstream garbage(dir / "garbage.mp4", std::ios::binary);
    for (int i = 0; i < 200000; ++i) garbage.put(static_cast<char>(rng()));
  }
  std::vector<char> head(4096);
  std::ifstream(kFlat, std::ios::binary).read(head.data(), head.size());
  std::ofstream(dir / "truncated.mp4", std::ios::binary).write(head.data(), head.size());
  std::ofstream(dir / "empty.mp4").close();

  for (const std::string& file :
       {(dir / "garbage.mp4").string(), (dir / "truncated.mp4").string(),
        (dir / "empty.mp4").string(), (dir / "missing.mp4").string(), std::string()}) {
    SCOPED_TRACE(file);
    VideoPlayer player("t");
    Recorder r;
    r.Attach(player);
    player.Open(file);
    player.Play();
    Runtime::Get().Run(0.5);
    ASSERT_EQ(r.errors.size(), 1u);
    EXPECT_FALSE(r.errors[0].empty());
    EXPECT_EQ(r.prepared, 0);
    EXPECT_EQ(r.ends, 0);
    EXPECT_FALSE(player.isPlaying());
    // The player is still usable afterwards.
    player.Open(kStereo);
    Runtime::Get().Step(1.0 / 30);
    EXPECT_EQ(r.prepared, 1);
    EXPECT_GT(player.CurrentFrame().serial, 0u);
  }
  fs::remove_all(dir);
}

TEST_F(VideoPlayerTest, StopDropsThePictureAndTheEvents) {
  VideoPlayer player("t");
  Recorder r;
  r.Attach(player);
  player.Open(kStereo);
  player.Play();
  player.Stop();
  Runtime::Get().Run(4);
  EXPECT_EQ(r.prepared, 0);
  EXPECT_EQ(r.ends, 0);
  EXPECT_EQ(player.CurrentFrame().serial, 0u);
  EXPECT_EQ(player.time(), 0);
  EXPECT_EQ(VideoPlayer::Find("t"), &player);
}

}  // namespace

// Preparing loads the library on the player's own thread in real time only; an Open meanwhile
// waits for that load and goes on with the file.
TEST(VideoPlayerPrepare, LoadsTheLibraryAheadOnlyInRealTime) {
  Runtime::Reset();
  const bool loadedBefore = VideoPlayer::LibraryLoaded();
  VideoPlayer::SetClock(VideoClock::Simulated);
  VideoPlayer::Prepare();
  EXPECT_EQ(VideoPlayer::LibraryLoaded(), loadedBefore) << "nothing in simulated time";
  VideoPlayer::SetClock(VideoClock::RealTime);
  VideoPlayer::Prepare();
  VideoPlayer::Prepare();  // once per process
  {
    VideoPlayer player("prepared");
    Recorder r;
    r.Attach(player);
    player.Open(kFlat);
    EXPECT_TRUE(VideoPlayer::LibraryLoaded());
    VideoPlayer::PollAll(0.01);
    EXPECT_TRUE(r.errors.empty());
    EXPECT_TRUE(player.url() == kFlat);
  }
  VideoPlayer::SetClock(VideoClock::Simulated);
}
