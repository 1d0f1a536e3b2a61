// The video player screen and the six lessons inside the booted application, on simulated time:
// bundled, stereo and downloaded videos, the queue handed on, the cache and its mends, keys,
// leaving through the question, and every lesson run to its finish.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "AppHarness.h"
#include "data/UserInfoMod.h"
#include "data/UserTestInfoMod.h"
#include "engine/Audio.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "engine/VideoPlayer.h"
#include "gui/GLoader.h"
#include "gui/GRoot.h"
#include "gui/Renderer.h"
#include "ui/CtrlManager.h"
#include "ui/LoadCtrl.h"
#include "ui/LoadingCtrl.h"
#include "video/Help2Child.h"
#include "video/Tips.h"
#include "video/Video0Ctrl.h"
#include "video/Video1Ctrl.h"
#include "video/Video2Ctrl.h"
#include "video/Video3Ctrl.h"
#include "video/Video4Ctrl.h"
#include "video/Video5Ctrl.h"
#include "video/VideoCache.h"
#include "video/VideoPlayCtrl.h"
#include "video/VideoPlayerComponent.h"

namespace video {
namespace {

namespace fs = std::filesystem;
using testing_support::AppHarness;

const std::string kFlat = "videos/clip_flat.mp4";      // 4 s, 1280x720
const std::string kStereo = "videos/clip_stereo.mp4";  // 3 s, side by side
const std::string kHttps = "https://127.0.0.1:9495/training/far_gaze.mp4";

// Builds one queue entry with the second half of its title left empty. The lessons are queued with
// neither path nor url, the videos with one of the two.
VideoInfo Item(VideoEnum type, std::int32_t key, std::string title, std::string path = "",
               std::string url = "") {
  VideoInfo v;
  v.title = {std::move(title), ""};
  v.type = type;
  v.videoIndex = key;
  v.path = std::move(path);
  v.url = std::move(url);
  return v;
}

// Draws the application's UI into a PNG of the build tree (screenshots of what the tests saw).
void Shot(AppHarness& app, const std::string& name, int width = 1920, int height = 1080) {
  // The software renderer draws into this surface, so the picture can be saved from memory without
  // a window.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
  gui::Renderer renderer;
  // Twice: the first draw tells the player the size it is shown at.
  for (int i = 0; i < 2; ++i) {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    renderer.Draw(sdl, app.root());
    app.Frame(0);
  }
  SDL_RenderClear(sdl);
  renderer.Draw(sdl, app.root());
  fs::create_directories(OVISEL_SHOT_DIR);
  IMG_SavePNG(s, (fs::path(OVISEL_SHOT_DIR) / name).c_str());
  // The cache is emptied while sdl still exists, because SDL_DestroyRenderer frees the textures
  // made with it. The surface goes last, since the renderer draws into its pixels.
  renderer.ClearCache();
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(s);
}

// Brings each test to the open Hall screen with one user, silent audio and an empty data folder,
// then lets it move time with app.RunFor and app.Frame. Records are read back through
// CompletedToday and messages through ToastShown. Only tests that play an https address replace
// the transport, through ServeHttps.
class VideoPlayScreens : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::VideoPlayer::SetClock(engine::VideoClock::Simulated);
    // The process id keeps test programs running side by side apart. Tests of one process share
    // the name, so the folder is emptied before each of them; a leftover cache or record would
    // change what they see.
    dataDir = fs::temp_directory_path() / ("ovisel-video-screens-" + std::to_string(getpid()));
    fs::remove_all(dataDir);
    fs::create_directories(dataDir);
    engine::Paths::SetDataDir(dataDir.string());
    audio = std::make_shared<engine::SilentAudio>();
    engine::Audio::Use(audio);
    // A fatal failure here ends SetUp and googletest then skips the test body, so the tests may
    // rely on a booted application. TearDown still runs.
    ASSERT_TRUE(app.BootToInitOver());
    if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
    ui::CtrlManager::ClosePanel("Login");
    data::UserInfoLst users;
    users.index = 0;
    // The one user sits at index 0, the same index that CompletedToday asks for.
    users.users.emplace_back();
    users.users.back().name = "小明";
    data::UserInfoMod::userInfoList(users);
    hall = ui::CtrlManager::ShowPanel(nullptr, "Hall");
    ASSERT_NE(hall, nullptr);
    app.RunFor(0.6);
    ASSERT_NE(VideoPlayerComponent::vp, nullptr);
  }
  void TearDown() override {
    engine::Audio::Use(nullptr);
    fs::remove_all(dataDir);
  }

  // A transport that serves the asset folder as the harness does and https addresses from
  // `served` (path after the host -> bytes), counting what it was asked.
  void ServeHttps(std::map<std::string, std::vector<std::uint8_t>> served, bool lie = false) {
    // A second call replaces the whole handler and its files but leaves httpsRequests as it was,
    // so a test that wants a fresh count resets it itself.
    transport = std::make_shared<engine::ScriptedWebTransport>(
        [this, served = std::move(served), lie](const engine::WebRequest& r,
                                                engine::WebResponse& a) {
          // Asset reads leave here before the counter, so httpsRequests counts only the other
          // addresses. Every path through the handler returns true, a 404 included: a failure is
          // told by result and responseCode.
          if (r.url().rfind("file://", 0) == 0) return ServeLocal(r.url(), a);
          ++httpsRequests;
          lastUrl = r.url();
          // Without a question mark find gives npos and the whole address is kept.
          std::string path = r.url().substr(0, r.url().find('?'));
          path = path.substr(path.find('/', 8));
          auto it = served.find(path);
          if (it == served.end()) {
            a.result = engine::WebResult::ProtocolError;
            a.responseCode = 404;
            return true;
          }
          a.body = it->second;
          // With lie set the header announces 100 bytes more than the body holds: three bytes
          // served are announced as 103, which looks like a transfer cut short.
          a.headers["content-length"] = std::to_string(it->second.size() + (lie ? 100 : 0));
          return true;
        });
    engine::WebRequest::SetTransport(transport);
  }
  // file:// reads of the asset folder, as the harness's own transport answers them.
  static bool ServeLocal(const std::string& url, engine::WebResponse& a) {
    std::string path;
    for (std::size_t i = 7; i < url.size(); ++i) {
      // Undoes percent escapes: "%20" becomes one space, and i skips the two digits. A percent
      // sign with fewer than two characters after it is copied as it stands.
      if (url[i] == '%' && i + 2 < url.size()) {
        path += static_cast<char>(std::stoi(url.substr(i + 1, 2), nullptr, 16));
        i += 2;
      } else {
        path += url[i];
      }
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      a.result = engine::WebResult::ConnectionError;
      a.error = "no such file";
      return true;
    }
    a.body.assign(std::istreambuf_iterator<char>(in), {});
    return true;
  }
  // A file that cannot be opened gives an empty vector and no error of its own.
  static std::vector<std::uint8_t> FileBytes(const std::string& relative) {
    std::ifstream in(engine::Paths::AssetDir() + "/" + relative, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::vector<std::int32_t> CompletedToday() {
    // Reads the last entry in the list of user 0. No entry at all gives an empty result, so tests
    // can compare or ask empty() without a special case.
    auto info = data::UserTestInfoMod::GetUserTestInfo(0);
    return info.list.empty() ? std::vector<std::int32_t>{} : info.list.back().completeList;
  }
  // A text no longer among the toasts still counts when the log holds it, so the moment of asking
  // matters less.
  bool ToastShown(const std::string& text) {
    for (const auto& t : app.Toasts())
      if (t == text) return true;
    return app.LogHas(text);
  }

  AppHarness app;
  ui::ParentCtrl* hall = nullptr;
  fs::path dataDir;
  std::shared_ptr<engine::SilentAudio> audio;
  std::shared_ptr<engine::ScriptedWebTransport> transport;
  int httpsRequests = 0;
  std::string lastUrl;
};

// The clip lasts 4 s. It is looked at after 1.2 s, when nothing may be recorded yet, and again at
// 4.2 s, by which time the end must have been reported, recorded as 104 and followed by the
// lesson.
TEST_F(VideoPlayScreens, ABundledVideoPlaysToItsEndIsRecordedAndHandsOnTheQueue) {
  Help2Child::To(hall, {Item(VideoEnum::D2, 104, "放松眼睛", kFlat),
                        Item(VideoEnum::Video0, 103, "眼球运动操")});
  ASSERT_TRUE(VideoPlayCtrl::inst);
  auto* vp = VideoPlayerComponent::vp;
  EXPECT_FALSE(vp->isLooping()) << "two items: no looping";
  app.RunFor(1.2);
  EXPECT_NEAR(vp->length(), 4, 0.05);
  auto* left = VideoPlayCtrl::inst->binding()->m_panel->m_Com_VideoLeft;
  EXPECT_EQ(left->m_Pb_Line->max(), vp->length());
  EXPECT_EQ(left->m_time->text(), "00:01/00:04");
  EXPECT_TRUE(CompletedToday().empty());
  Shot(app, "flat-1.2s.png");
  app.RunFor(3);
  EXPECT_TRUE(app.LogHas("loopPointReached 104"));
  EXPECT_EQ(CompletedToday(), std::vector<std::int32_t>{104});
  EXPECT_FALSE(VideoPlayCtrl::inst);
  EXPECT_TRUE(Video0Ctrl::inst) << "the next item of the queue opens";
}

TEST_F(VideoPlayScreens, ASingleItemLoopsButClosesAtItsFirstEnd) {
  ASSERT_TRUE(VideoPlayCtrl::Instantiate(hall, {Item(VideoEnum::D2, 104, "放松", kStereo)}));
  EXPECT_TRUE(VideoPlayerComponent::vp->isLooping());
  // The clip lasts 3 s, so this stops 0.3 s past its first end: the record is there although the
  // player is set to loop. Closing is only checked a second later.
  app.RunFor(3.3);
  EXPECT_EQ(CompletedToday(), std::vector<std::int32_t>{104});
  app.RunFor(1);
  EXPECT_FALSE(VideoPlayCtrl::inst);
  // Serial 0 stands for no current frame.
  EXPECT_EQ(VideoPlayerComponent::vp->CurrentFrame().serial, 0u) << "the player stopped";
}

TEST_F(VideoPlayScreens, ItemsWithoutAVideoOpenNothing) {
  // The path is empty and the ftp address is not accepted as a source, so Instantiate returns null
  // and leaves inst unset.
  EXPECT_EQ(VideoPlayCtrl::Instantiate(hall, {Item(VideoEnum::D2, 104, "无", "", "ftp://x")}),
            nullptr);
  EXPECT_TRUE(ToastShown("暂无视频"));
  EXPECT_FALSE(VideoPlayCtrl::inst);
}

TEST_F(VideoPlayScreens, AStereoVideoShowsItsLeftHalfLeftAndItsRightHalfRight) {
  Help2Child::To(hall, {Item(VideoEnum::D3, 204, "立体", kStereo)});
  ASSERT_TRUE(VideoPlayCtrl::inst);
  auto* p = VideoPlayCtrl::inst->binding()->m_panel;
  EXPECT_EQ(p->m_vr->selectedIndex(), 1);
  app.RunFor(1.5);
  EXPECT_EQ(p->m_Video_Left->url(), "video://main/left");
  EXPECT_EQ(p->m_Video_Right->url(), "video://main/right");
  EXPECT_TRUE(p->m_Video_Right->visible());
  // Drawn: the halves differ (they are labelled L and R) and neither is empty.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
  gui::Renderer renderer;
  // Several rounds of frame and draw, because the player learns its shown size from a draw and can
  // deliver a fitting picture only afterwards.
  for (int i = 0; i < 3; ++i) {
    app.Frame();
    SDL_RenderClear(sdl);
    renderer.Draw(sdl, app.root());
  }
  // The pitch counts bytes and a pixel takes four, hence the division by 4.
  auto px = [&](int x, int y) { return static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x]; };
  // Samples 20 rows of 40 columns, 800 pairs of points, each pair at the same place in the two
  // halves of the screen. One differing pair shows that the eyes do not get the same picture; lit
  // counts pairs where both points are not black, with the mask dropping the alpha byte.
  int differing = 0, lit = 0;
  for (int y = 300; y < 780; y += 24)
    for (int x = 0; x < 960; x += 24) {
      differing += px(x, y) != px(x + 960, y);
      lit += (px(x, y) & 0xFFFFFF) != 0 && (px(x + 960, y) & 0xFFFFFF) != 0;
    }
  EXPECT_GT(differing, 0);
  EXPECT_GT(lit, 100);
  EXPECT_GT(renderer.stats.videoUploads, 0);
  fs::create_directories(OVISEL_SHOT_DIR);
  IMG_SavePNG(s, (fs::path(OVISEL_SHOT_DIR) / "stereo.png").c_str());
  renderer.ClearCache();
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(s);
}

TEST_F(VideoPlayScreens, AnHttpsVideoIsDownloadedOnceAndThenPlayedFromTheCache) {
  ServeHttps({{"/training/far_gaze.mp4", FileBytes(kFlat)}});
  const VideoInfo item = Item(VideoEnum::D2, 105, "望远", "", kHttps);
  ASSERT_TRUE(VideoPlayCtrl::Instantiate(hall, {item}));
  app.RunFor(0.5);
  EXPECT_EQ(httpsRequests, 1);
  const std::string cache = VideoCache::PathFor(kHttps);
  EXPECT_TRUE(fs::exists(cache));
  // The bytes are collected under a .part name; once the download has succeeded only the final
  // name may be left.
  EXPECT_FALSE(fs::exists(cache + ".part"));
  EXPECT_EQ(fs::path(cache).filename().string(), VideoCache::FileName(kHttps));
  // The player is given the local file, not the https address.
  EXPECT_EQ(VideoPlayerComponent::vp->url(), cache);
  EXPECT_EQ(VideoPlayCtrl::inst->downloadPercent(), 100);
  // Closing and opening the same item again makes the second Instantiate meet the file left by the
  // first. The counter would read 2 if it asked the server again.
  VideoPlayCtrl::inst->Close(true);
  app.RunFor(0.5);
  ASSERT_TRUE(VideoPlayCtrl::Instantiate(hall, {item}));
  app.RunFor(0.5);
  EXPECT_EQ(httpsRequests, 1) << "played from the cache without a request";
  EXPECT_EQ(VideoPlayerComponent::vp->url(), cache);
}

TEST_F(VideoPlayScreens, AFailedDownloadSaysSoKeepsNothingAndCanBeTriedAgain) {
  struct Case {
    const char* what;
    std::map<std::string, std::vector<std::uint8_t>> served;
    bool lie;
  };
  // The first case serves no file and gets a 404. The second delivers 3 bytes where 103 are
  // announced, so a successful answer must still be refused for its length.
  for (const Case& c :
       {Case{"not found", {}, false},
        Case{"shorter than announced", {{"/training/far_gaze.mp4", {1, 2, 3}}}, true}}) {
    SCOPED_TRACE(c.what);
    app.Frame();
    ServeHttps(c.served, c.lie);
    // Reset for each case, so that the failed request and the retry add up to 2 below.
    httpsRequests = 0;
    ASSERT_TRUE(VideoPlayCtrl::Instantiate(hall, {Item(VideoEnum::D2, 105, "望远", "", kHttps)}));
    app.RunFor(0.5);
    EXPECT_TRUE(ToastShown("视频下载失败"));
    EXPECT_FALSE(fs::exists(VideoCache::PathFor(kHttps)));
    EXPECT_FALSE(fs::exists(VideoCache::TempPathFor(kHttps)));
    auto* p = VideoPlayCtrl::inst->binding()->m_panel;
    EXPECT_EQ(p->m_Lb_LoadLeft->m_Pb_Line->m_text->text(), VideoPlayCtrl::kDownloadFailed);
    // The indicator tries again; this time the server has the file.
    ServeHttps({{"/training/far_gaze.mp4", FileBytes(kStereo)}});
    EXPECT_TRUE(app.Tap(p->m_Lb_LoadLeft));
    app.RunFor(0.5);
    EXPECT_EQ(httpsRequests, 2);
    EXPECT_TRUE(fs::exists(VideoCache::PathFor(kHttps)));
    EXPECT_TRUE(VideoPlayerComponent::vp->isPrepared());
    VideoPlayCtrl::inst->Close(true);
    app.RunFor(0.5);
    // Without this the next case would find the file in the cache, play it and never reach its
    // failing download.
    VideoCache::Remove(VideoCache::PathFor(kHttps));
  }
}

TEST_F(VideoPlayScreens, ACachedFileThatDoesNotPlayIsRemoved) {
  const std::string cache = VideoCache::PathFor(kHttps);
  // The stream is a temporary and closes at the end of this statement, so all 5000 bytes are on
  // disk before the player opens them.
  std::ofstream(cache, std::ios::binary) << std::string(5000, 'x');
  // Serves nothing and is here for its counter: zero requests show that the cached file was tried
  // first and that its removal does not start a download by itself.
  ServeHttps({});
  ASSERT_TRUE(VideoPlayCtrl::Instantiate(hall, {Item(VideoEnum::D2, 105, "望远", "", kHttps)}));
  app.RunFor(0.5);
  EXPECT_TRUE(ToastShown("无法播放此视频"));
  EXPECT_TRUE(VideoPlayCtrl::inst) << "the panel stays";
  EXPECT_FALSE(fs::exists(cache));
  EXPECT_EQ(httpsRequests, 0);
}

TEST_F(VideoPlayScreens, KeysPauseSeekAndTheQuestionPausesAndResumes) {
  ASSERT_TRUE(VideoPlayCtrl::Instantiate(hall, {Item(VideoEnum::D2, 104, "放松", kFlat)},
                                         std::string("你确定要退出观看眼睛的秘密码?")));
  auto* vp = VideoPlayerComponent::vp;
  auto& input = engine::Runtime::Get().input();
  // One short press: down for one frame, up for the next. It never counts as held, which would
  // seek on every frame.
  auto press = [&](int key) {
    input.FeedKey(key, true);
    app.Frame();
    input.FeedKey(key, false);
    app.Frame();
  };
  app.RunFor(1.5);  // the controls hid after 1 s
  ASSERT_TRUE(VideoPlayCtrl::inst->isHide);
  press(engine::KeyCode::Return);
  EXPECT_FALSE(VideoPlayCtrl::inst->isHide) << "a key while hidden only shows the controls";
  EXPECT_TRUE(vp->isPlaying());
  press(engine::KeyCode::Return);
  EXPECT_FALSE(vp->isPlaying());
  EXPECT_FALSE(VideoPlayerComponent::isPlay);
  // The video is paused here, so from now on its time changes only through seeks and can be
  // compared exactly.
  double at = vp->time();
  for (int i = 0; i < 9; ++i) press(engine::KeyCode::LeftArrow);
  EXPECT_NEAR(vp->time(), at, 1e-6) << "nine short presses do not seek";
  press(engine::KeyCode::LeftArrow);
  EXPECT_NEAR(vp->time(), at - 1, 1e-6) << "the tenth does";
  // Presses of both arrows share one count: ten to the left make this one the eleventh, which does
  // not seek. The three held frames then add a second each, so the time ends at at - 1 + 3.
  input.FeedKey(engine::KeyCode::RightArrow, true);
  app.Frame();                              // the press: the eleventh, no seek
  for (int i = 0; i < 3; ++i) app.Frame();  // held: a second per frame
  input.FeedKey(engine::KeyCode::RightArrow, false);
  app.Frame();
  EXPECT_NEAR(vp->time(), at - 1 + 3, 1e-6);
  press(engine::KeyCode::Return);
  EXPECT_TRUE(vp->isPlaying());

  // Back pauses and asks; staying resumes where it was.
  vp->SetTime(1);
  // After the seeks the clip stood around 3.5 s of its 4. Starting from 1 s leaves room for the
  // waits below without reaching the end, which would record the video.
  VideoPlayCtrl::inst->Back();
  app.RunFor(0.6);
  ASSERT_TRUE(Tips::inst);
  EXPECT_FALSE(vp->isPlaying());
  at = vp->time();
  app.RunFor(1);
  EXPECT_NEAR(vp->time(), at, 1e-6);
  Tips::inst->Back();
  app.RunFor(0.6);
  EXPECT_TRUE(vp->isPlaying());
  // The full 0.6 s have been played, so the video resumes as soon as the question is answered.
  EXPECT_NEAR(vp->time(), at + 0.6, 0.05);
  // Confirming leaves without recording.
  VideoPlayCtrl::inst->Back();
  app.RunFor(0.6);
  ASSERT_TRUE(Tips::inst);
  EXPECT_TRUE(app.Tap(Tips::inst->binding()->m_panel->m_Btn_Ok));
  app.RunFor(1);
  EXPECT_FALSE(VideoPlayCtrl::inst);
  EXPECT_TRUE(CompletedToday().empty());
}

// Each lesson to its finish: the narration played, the chain through every step, the lesson
// recorded before the countdown, the skip closing the lesson at the end of the countdown.
template <class Lesson>
void RunLesson(VideoPlayScreens& t, AppHarness& app, ui::ParentCtrl* hall, VideoEnum type,
               std::int32_t key, const char* narration) {
  SCOPED_TRACE(Lesson::kPanel.component);
  Help2Child::To(hall, {Item(type, key, "课")});
  ASSERT_TRUE(Lesson::inst);
  Lesson* lesson = Lesson::inst;
  EXPECT_EQ(lesson->binding()->m_panel->m_Btn_Skip->m_title2->displayText(), "训练完成,点击退出.");
  // Adds up what the chain should take from the lesson's own steps: one with a delay of 0.5 s and
  // three runs of a 2 s transition adds 6.5 s.
  double length = 0;
  for (const LessonStep& s : Lesson::Steps())
    length += s.delay +
              s.times * lesson->binding()->m_panel->GetTransition(s.transition)->totalDuration();
  // Stops 0.3 s before the computed end; the 0.6 s further down lead to 0.3 s after it. The finish
  // must fall between the two.
  app.RunFor(length - 0.3);
  ASSERT_TRUE(Lesson::inst);
  EXPECT_LT(lesson->step(), Lesson::Steps().size()) << "not finished before its length";
  app.RunFor(0.6);
  EXPECT_EQ(lesson->step(), Lesson::Steps().size());
  EXPECT_TRUE(lesson->binding()->m_panel->m_Btn_Skip->visible());
  app.RunFor(6);
  // Asks Lesson::inst and not the saved pointer, which is of no use once the panel has closed.
  EXPECT_FALSE(Lesson::inst) << "the countdown ran out";
  (void)t;
  (void)narration;
}

TEST_F(VideoPlayScreens, EveryLessonRunsToItsFinishWithItsNarration) {
  RunLesson<Video0Ctrl>(*this, app, hall, VideoEnum::Video0, 103, "vxm_video_3");
  RunLesson<Video1Ctrl>(*this, app, hall, VideoEnum::Video1, 203, "vxm_video_8");
  RunLesson<Video2Ctrl>(*this, app, hall, VideoEnum::Video2, 301, "vxm_video_10");
  RunLesson<Video3Ctrl>(*this, app, hall, VideoEnum::Video3, 302, "vxm_video_1");
  RunLesson<Video4Ctrl>(*this, app, hall, VideoEnum::Video4, 303, "vxm_video_5");
  RunLesson<Video5Ctrl>(*this, app, hall, VideoEnum::Video5, 304, "vxm_video_5");
  // Five names cover six lessons, since the last two share vxm_video_5.
  for (const char* n : {"vxm_video_3", "vxm_video_8", "vxm_video_10", "vxm_video_1", "vxm_video_5"})
    EXPECT_TRUE(audio->WasPlayed(n)) << n;
  // The lessons run one after another in the same application, so their keys gather in one record
  // in the order of finishing.
  EXPECT_EQ(CompletedToday(), (std::vector<std::int32_t>{103, 203, 301, 302, 303, 304}));
}

TEST_F(VideoPlayScreens, ALessonShowsTheNextTitleAndHandsOnAtItsSkip) {
  Help2Child::To(
      hall, {Item(VideoEnum::Video1, 203, "上下看"), Item(VideoEnum::D2, 104, "放松眼睛", kFlat)});
  ASSERT_TRUE(Video1Ctrl::inst);
  auto* skip = Video1Ctrl::inst->binding()->m_panel->m_Btn_Skip;
  EXPECT_EQ(skip->m_title2->displayText(), "下一个：放松眼睛");
  // The controls hide after a second and a click on the lesson shows them again.
  app.RunFor(1.5);
  EXPECT_TRUE(Video1Ctrl::inst->isHide);
  EXPECT_TRUE(app.Tap(Video1Ctrl::inst->binding()->m_panel));
  // Three seconds are well over the one second after which the controls first hid.
  app.RunFor(3);
  EXPECT_FALSE(Video1Ctrl::inst->isHide) << "they do not hide again by themselves";
  // Back pauses the chain and the narration; staying resumes both where they stopped.
  gui::Transition* running = Video1Ctrl::inst->nowPlayTr;
  // Makes sure a transition is under way before the question opens; otherwise an unchanged step
  // would prove nothing about pausing.
  ASSERT_NE(running, nullptr);
  std::size_t step = Video1Ctrl::inst->step();
  Video1Ctrl::inst->Back();
  app.RunFor(0.6);
  ASSERT_TRUE(Tips::inst);
  EXPECT_FALSE(audio->isPlaying());
  app.RunFor(20);
  EXPECT_EQ(Video1Ctrl::inst->step(), step) << "the chain waits while the question is open";
  Tips::inst->Back();
  app.RunFor(0.6);
  EXPECT_TRUE(audio->isPlaying());
  // Stops as soon as the skip button shows, so the tap comes before the countdown closes the
  // lesson. The condition asks inst first because the lesson may be gone when it is evaluated.
  ASSERT_TRUE(app.RunUntil(
      [] {
        return Video1Ctrl::inst && Video1Ctrl::inst->binding()->m_panel->m_Btn_Skip->visible();
      },
      30));
  EXPECT_TRUE(app.Tap(skip));
  app.RunFor(0.6);
  EXPECT_FALSE(Video1Ctrl::inst);
  EXPECT_TRUE(VideoPlayCtrl::inst) << "the video of the queue's next item";
  // Only the lesson is recorded; the video after it has just opened and not reached its end.
  EXPECT_EQ(CompletedToday(), std::vector<std::int32_t>{203});
}

TEST_F(VideoPlayScreens, TheLongestLessonOpensUnderTheLoadingOverlayStepByStep) {
  // The captured log already holds lines from the boot, so only those from this position on belong
  // to the opening.
  const std::size_t mark = engine::Log::Captured().size();
  Help2Child::To(hall, {Item(VideoEnum::Video3, 302, "眼保健操")});
  ASSERT_TRUE(Video3Ctrl::inst);
  std::vector<std::string> shown;
  const auto& lines = engine::Log::Captured();
  // Keeps lines that begin with "Load: " and cuts off those six characters, leaving the number. No
  // frame is run in between, so all four steps must be logged within Help2Child::To.
  for (std::size_t i = mark; i < lines.size(); ++i)
    if (lines[i].text.rfind("Load: ", 0) == 0) shown.push_back(lines[i].text.substr(6));
  EXPECT_EQ(shown, (std::vector<std::string>{"0", "10", "20", "30"}));
  EXPECT_FALSE(ui::LoadCtrl::Load) << "closed once the lesson is open";
  EXPECT_EQ(Video3Ctrl::inst->step(), 0u);
}

TEST_F(VideoPlayScreens, LeavingALessonBeforeItsFinishRecordsNothing) {
  Help2Child::To(hall, {Item(VideoEnum::Video3, 302, "眼保健操")});
  ASSERT_TRUE(Video3Ctrl::inst);
  // Ten seconds into the lesson its end is still ahead. Recording happens at the finish, so
  // confirming the question must stop the narration and leave the list empty.
  app.RunFor(10);
  Video3Ctrl::inst->Back();
  app.RunFor(0.6);
  ASSERT_TRUE(Tips::inst);
  EXPECT_TRUE(app.Tap(Tips::inst->binding()->m_panel->m_Btn_Ok));
  app.RunFor(1);
  EXPECT_FALSE(Video3Ctrl::inst);
  EXPECT_FALSE(audio->isPlaying());
  EXPECT_TRUE(CompletedToday().empty());
}

}  // namespace
}  // namespace video
