// An https training video through a real `ovisel-server --dev` storage gateway: signed, streamed
// into the cache with the download bars moving (pictures at two moments), played from the cache
// the next time without a request (the server's log), also with the server gone; a missing file
// and a server that is down give the toast, keep the panel and cache nothing. And the catalogue's
// plain-http video streamed from the web folder the local run's preparation gives the server.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "AppHarness.h"
#include "ServerProcess.h"
#include "account/AccountSettings.h"
#include "account/AccountStartup.h"
#include "data/UserInfoMod.h"
#include "engine/Paths.h"
#include "engine/VideoPlayer.h"
#include "engine/WebRequest.h"
#include "gui/GRoot.h"
#include "gui/Renderer.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"
#include "video/VideoCache.h"
#include "video/VideoConfig.h"
#include "video/VideoPlayCtrl.h"
#include "video/VideoPlayerComponent.h"

namespace video {
namespace {

namespace fs = std::filesystem;

void Shot(testing_support::AppHarness& app, const std::string& name) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* sdl = SDL_CreateSoftwareRenderer(s);
  gui::Renderer renderer;
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
  SDL_RenderClear(sdl);
  renderer.Draw(sdl, app.root());
  fs::create_directories(OVISEL_SHOT_DIR);
  IMG_SavePNG(s, (fs::path(OVISEL_SHOT_DIR) / name).c_str());
  renderer.ClearCache();
  SDL_DestroyRenderer(sdl);
  SDL_FreeSurface(s);
}

int Count(const std::string& fragment) {
  int n = 0;
  for (const auto& line : engine::Log::Captured())
    n += line.text.find(fragment) != std::string::npos;
  return n;
}

// Lines of a log text that hold `fragment`.
int CountIn(const std::string& log, const std::string& fragment) {
  int n = 0;
  for (std::size_t at = log.find(fragment); at != std::string::npos;
       at = log.find(fragment, at + fragment.size()))
    ++n;
  return n;
}

// Frames of the app (the web transport waited on between them) until `done`, at most
// `realSeconds` of real time.
bool Frames(testing_support::AppHarness& app, const std::function<bool()>& done,
            double realSeconds) {
  auto giveUp = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
  while (!done() && std::chrono::steady_clock::now() < giveUp) {
    engine::WebRequest::WaitForActivity(10);
    app.Frame();
  }
  return done();
}

// The application booted against the server of `dir` (its development CA) and on the hall.
ui::ParentCtrl* BootToHall(testing_support::AppHarness& app, const fs::path& dir,
                           Http2::AccountSettings settings) {
  settings.serverHost = "127.0.0.1";
  settings.serverPort = 1;
  settings.caFile = (dir / "ca.pem").string();
  Http2::AccountSettings::Use(settings);
  Http2::AccountStartup::Prepare();
  if (!app.BootToInitOver(5, Http2::AccountStartup::MakeSceneObjects)) return nullptr;
  engine::WebRequest::SetTransport(nullptr);
  engine::WebRequest::SetCaFile(settings.caFile);
  if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->Close();
  ui::CtrlManager::ClosePanel("Login");
  ui::ParentCtrl* hall = ui::CtrlManager::ShowPanel(nullptr, "Hall");
  app.RunFor(0.6);
  return hall;
}

TEST(VideoDownload, ThroughTheStorageGatewayOnceThenFromTheCache) {
  const std::string program = OVISEL_SERVER_PROGRAM;
  if (program.empty() || !fs::exists(program)) GTEST_SKIP() << "ovisel-server is not built";
  engine::VideoPlayer::SetClock(engine::VideoClock::Simulated);
  const fs::path dir = accounttest::MakeServerFolder(90);
  const int storagePort = accounttest::FreePort();
  {
    std::ofstream toml(dir / "ovisel-server.toml");
    toml << "[listen]\naddress = \"127.0.0.1\"\nstorage_port = " << storagePort
         << "\nweb_port = 0\n[storage]\naccess_key = \"video-test-ak\"\n"
            "secret_key = \"video-test-sk-0123456789\"\n";
  }
  fs::create_directories(dir / "videos" / "training");
  fs::copy_file(OVISEL_SERVED_DIR "/storage/training/eye_class.mp4",
                dir / "videos" / "training" / "eye_class.mp4");
  auto server = std::make_unique<accounttest::ServerProcess>();
  std::string error;
  ASSERT_TRUE(server->Start(program, dir, accounttest::FreePort(), error)) << error;
  const fs::path data = dir / "client";
  fs::create_directories(data);
  engine::Paths::SetDataDir(data.string());

  testing_support::AppHarness app;
  Http2::AccountSettings settings;
  settings.storageAccessKey = "video-test-ak";
  settings.storageSecretKey = "video-test-sk-0123456789";
  ui::ParentCtrl* hall = BootToHall(app, dir, settings);
  ASSERT_NE(hall, nullptr);
  // Slow enough that the bars are seen moving.
  engine::WebRequest::SetDefaultMaxReceiveSpeed(1200 * 1024);
  auto frames = [&](const std::function<bool()>& done, double realSeconds) {
    return Frames(app, done, realSeconds);
  };
  const std::string base = "https://127.0.0.1:" + std::to_string(storagePort) + "/training/";
  VideoInfo item;
  item.title = {"护眼小课堂", ""};
  item.type = VideoEnum::D2;
  item.videoIndex = 500;
  item.url = base + "eye_class.mp4";

  ASSERT_TRUE(VideoPlayCtrl::Instantiate(hall, {item}));
  auto* bar = VideoPlayCtrl::inst->binding()->m_panel->m_Lb_LoadLeft->m_Pb_Line;
  ASSERT_TRUE(frames([&] { return VideoPlayCtrl::inst->downloadPercent() > 20; }, 20));
  const double first = bar->value();
  Shot(app, "download-1.png");
  ASSERT_TRUE(frames([&] { return VideoPlayCtrl::inst->downloadPercent() > 60; }, 20));
  const double second = bar->value();
  Shot(app, "download-2.png");
  EXPECT_GT(first, 0);
  EXPECT_LT(first, second);
  EXPECT_LT(second, 100);
  ASSERT_TRUE(frames([] { return VideoPlayerComponent::vp->isPrepared(); }, 20))
      << app.Toasts().size();
  const std::string cache = VideoCache::PathFor(item.url);
  EXPECT_EQ(fs::file_size(cache), fs::file_size(dir / "videos" / "training" / "eye_class.mp4"));
  EXPECT_FALSE(fs::exists(cache + ".part"));
  EXPECT_EQ(VideoPlayerComponent::vp->url(), cache);
  EXPECT_EQ(Count("VideoPlay: downloading"), 1);
  const std::string request = "storage GET /training/eye_class.mp4 ";
  EXPECT_EQ(CountIn(server->DrainLog(),
                    request + "200 " + std::to_string(fs::file_size(cache)) + " bytes"),
            1)
      << server->DrainLog();
  app.RunFor(1);
  Shot(app, "download-played.png");
  VideoPlayCtrl::inst->Close(true);
  app.RunFor(0.5);

  // The second time it plays from the cache: the server sees no request for it.
  ASSERT_TRUE(VideoPlayCtrl::Instantiate(hall, {item}));
  ASSERT_TRUE(frames([] { return VideoPlayerComponent::vp->isPrepared(); }, 10));
  app.RunFor(1);
  EXPECT_GT(VideoPlayerComponent::vp->time(), 0.5);
  EXPECT_EQ(VideoPlayerComponent::vp->url(), cache);
  EXPECT_EQ(CountIn(server->DrainLog(), request), 1) << server->DrainLog();
  VideoPlayCtrl::inst->Close(true);
  app.RunFor(0.5);

  // A file the gateway does not have: the toast, the panel stays, nothing kept.
  VideoInfo missing = item;
  missing.url = base + "missing.mp4";
  ASSERT_TRUE(VideoPlayCtrl::Instantiate(hall, {missing}));
  ASSERT_TRUE(frames([&] { return Count("the download of " + missing.url) > 0; }, 20));
  app.RunFor(0.2);
  EXPECT_TRUE(app.LogHas("视频下载失败"));
  EXPECT_TRUE(VideoPlayCtrl::inst);
  EXPECT_FALSE(fs::exists(VideoCache::PathFor(missing.url)));
  EXPECT_FALSE(fs::exists(VideoCache::TempPathFor(missing.url)));
  VideoPlayCtrl::inst->Close(true);
  app.RunFor(0.5);

  // The server goes away: the cached video still plays, without a download.
  server.reset();
  ASSERT_TRUE(VideoPlayCtrl::Instantiate(hall, {item}));
  ASSERT_TRUE(frames([] { return VideoPlayerComponent::vp->isPrepared(); }, 10));
  EXPECT_EQ(Count("VideoPlay: downloading"), 2) << "the first download and the missing file only";
  VideoPlayCtrl::inst->Close(true);
  app.RunFor(0.5);
  // ...and a video not cached fails as a download, with the panel usable.
  VideoInfo other = item;
  other.url = base + "far_gaze.mp4";
  ASSERT_TRUE(VideoPlayCtrl::Instantiate(hall, {other}));
  ASSERT_TRUE(frames([&] { return Count("the download of " + other.url) > 0; }, 20));
  EXPECT_TRUE(VideoPlayCtrl::inst);
  EXPECT_FALSE(fs::exists(VideoCache::PathFor(other.url)));
  EXPECT_FALSE(fs::exists(VideoCache::TempPathFor(other.url)));
  Shot(app, "download-server-down.png");
  VideoPlayCtrl::inst->Close(true);
  app.RunFor(0.5);

  engine::WebRequest::SetDefaultMaxReceiveSpeed(0);
  Http2::AccountSettings::Use({});
  fs::remove_all(dir);
}

// The catalogue's plain-http video, through a development server whose data folder was made
// ready by the script the local run uses: its web folder holds the pages and the streamed video,
// the video streams and plays (no toast), and the server's log shows the web requests.
TEST(VideoDownload, TheCatalogueStreamComesFromTheWebFolderTheLocalRunPrepares) {
  const std::string program = OVISEL_SERVER_PROGRAM;
  if (program.empty() || !fs::exists(program)) GTEST_SKIP() << "ovisel-server is not built";
  engine::VideoPlayer::SetClock(engine::VideoClock::Simulated);
  const fs::path dir = accounttest::MakeServerFolder(90);
  const int webPort = accounttest::FreePort();
  std::ofstream(dir / "ovisel-server.toml")
      << "[listen]\naddress = \"127.0.0.1\"\nstorage_port = 0\nweb_port = " << webPort << "\n";
  const std::string prepare = "bash '" OVISEL_SOURCE_DIR "/scripts/prepare-server-data.sh' '" +
                              std::string(OVISEL_BUILD_DIR) + "' '" + dir.string() + "'";
  ASSERT_EQ(std::system(prepare.c_str()), 0) << prepare;
  EXPECT_TRUE(fs::exists(dir / "web" / "zelk_PrivacyPolicy.html")) << "the pages are kept";
  ASSERT_TRUE(fs::exists(dir / "web" / "videos" / "eye_exercise.mp4"));
  auto server = std::make_unique<accounttest::ServerProcess>();
  std::string error;
  ASSERT_TRUE(server->Start(program, dir, accounttest::FreePort(), error)) << error;
  engine::Paths::SetDataDir((dir / "client").string());
  fs::create_directories(dir / "client");

  testing_support::AppHarness app;
  ui::ParentCtrl* hall = BootToHall(app, dir, {});
  ASSERT_NE(hall, nullptr);
  ASSERT_NE(VideoConfig::inst(), nullptr);
  // The catalogue's item names the default web port; this server listens on a free one.
  const std::string site = "http://127.0.0.1:9480";
  VideoInfo stream;
  for (const auto& entry : VideoConfig::inst()->config)
    for (const auto& child : entry.child)
      if (child.url.rfind(site + "/videos/", 0) == 0) stream = child;
  ASSERT_FALSE(stream.url.empty()) << "the catalogue streams a video from the web pages";
  const std::string path = stream.url.substr(site.size());
  stream.url = "http://127.0.0.1:" + std::to_string(webPort) + path;

  ASSERT_TRUE(VideoPlayCtrl::Instantiate(hall, {stream}));
  ASSERT_TRUE(Frames(
      app, [] { return VideoPlayerComponent::vp->isPrepared(); }, 20))
      << server->DrainLog();
  app.RunFor(1.5);
  EXPECT_GT(VideoPlayerComponent::vp->time(), 1.0);
  EXPECT_NEAR(VideoPlayerComponent::vp->length(), 8, 0.1);
  EXPECT_FALSE(app.LogHas("无法播放此视频"));
  EXPECT_EQ(VideoPlayerComponent::vp->url(), stream.url) << "streamed, not downloaded";
  EXPECT_GE(CountIn(server->DrainLog(), "web GET " + path + " 20"), 1) << server->DrainLog();
  Shot(app, "stream-1.5s.png");
  VideoPlayCtrl::inst->Close(true);
  app.RunFor(0.5);
  Http2::AccountSettings::Use({});
  server.reset();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace video
