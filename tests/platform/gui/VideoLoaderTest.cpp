// Loaders that show a video player: the stereo halves side by side, frames rendered at the size
// they are shown at and copied one to one, an upload only when the player has a newer frame, and
// nothing drawn under an opaque video that fills the window.
#include <SDL.h>

#include "GuiFixture.h"
#include "engine/Runtime.h"
#include "engine/VideoPlayer.h"
#include "gui/GGraph.h"
#include "gui/GLoader.h"
#include "gui/Renderer.h"

namespace {

const std::string kStereo = std::string(OVISEL_TEST_ASSET_DIR) + "/videos/clip_stereo.mp4";

class VideoLoaderTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    engine::Runtime::Reset();
    engine::VideoPlayer::SetClock(engine::VideoClock::Simulated);
    surface = SDL_CreateRGBSurfaceWithFormat(0, 384, 216, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(sdl);
    root->FitWindow(384, 216);  // scale 0.2
  }
  void TearDown() override {
    renderer.ClearCache();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    GuiTest::TearDown();
  }
  void Frame() {
    engine::Runtime::Get().Step(1.0 / 30);
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    renderer.Draw(sdl, *root);
  }
  std::shared_ptr<gui::GLoader> AddLoader(const std::string& url, double x) {
    auto loader = std::make_shared<gui::GLoader>();
    loader->SetSize(960, 540);
    loader->SetXY(x, 0);
    loader->SetFill(gui::FillType::Scale);
    loader->SetURL(url);
    root->AddChild(loader);
    return loader;
  }
  Uint32 Pixel(int x, int y) const {
    return static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFF;
  }
  static Uint32 FramePixel(const engine::VideoFrame& f, int x, int y) {
    const std::uint8_t* p = f.pixels + y * f.stride + x * 4;
    return (Uint32(p[2]) << 16) | (Uint32(p[1]) << 8) | p[0];
  }
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  gui::Renderer renderer;
};

TEST_F(VideoLoaderTest, StereoHalvesAreShownOneToOneAtTheirScreenSize) {
  engine::VideoPlayer player("vt");
  player.Open(kStereo);
  player.SetTime(1);
  AddLoader("video://vt/left", 0);
  AddLoader("video://vt/right", 960);
  // The first draw asks for the shown size; the player renders it on its thread, and the next
  // frame takes it.
  Frame();
  Frame();
  const engine::VideoFrame& f = player.CurrentFrame();
  ASSERT_EQ(f.width, 384);  // two halves of 960 x 540 units at scale 0.2
  ASSERT_EQ(f.height, 108);
  int differing = 0;
  for (int y = 4; y < 108; y += 13)
    for (int x = 3; x < 192; x += 17) {
      EXPECT_EQ(Pixel(x, y), FramePixel(f, x, y)) << x << "," << y;
      EXPECT_EQ(Pixel(192 + x, y), FramePixel(f, 192 + x, y)) << x << "," << y;
      differing += Pixel(x, y) != Pixel(192 + x, y);
    }
  EXPECT_GT(differing, 0);  // the halves are labelled L and R
  // Below the pictures (16:9 in a 16:9 loader) nothing is drawn.
  EXPECT_EQ(Pixel(100, 150), 0u);

  // Only a newer frame is uploaded.
  long long uploads = renderer.stats.videoUploads;
  Frame();
  Frame();
  EXPECT_EQ(renderer.stats.videoUploads, uploads);
  player.SetTime(2);
  Frame();
  EXPECT_EQ(renderer.stats.videoUploads, uploads + 1);
}

// A video over the whole window hides what is under it: that is not drawn, and the window shows
// the picture exactly; a see-through one hides nothing.
TEST_F(VideoLoaderTest, AnOpaqueVideoOverTheWholeWindowIsDrawnAlone) {
  engine::VideoPlayer player("cover");
  player.Open(std::string(OVISEL_TEST_ASSET_DIR) + "/videos/clip_flat.mp4");
  player.SetTime(1);
  for (int i = 0; i < 3; ++i) {
    auto under = std::make_shared<gui::GGraph>();
    under->DrawRect(1920, 1080, 0, gui::kBlack, 0xFF0000FFu);
    root->AddChild(under);
  }
  auto video = AddLoader("video://cover", 0);
  video->SetSize(1920, 1080);
  Frame();
  Frame();
  const engine::VideoFrame& f = player.CurrentFrame();
  ASSERT_EQ(f.width, 384);
  EXPECT_GE(renderer.stats.coveredCommands, 3);
  for (int y = 5; y < 216; y += 23)
    for (int x = 3; x < 384; x += 29) EXPECT_EQ(Pixel(x, y), FramePixel(f, x, y)) << x << "," << y;

  video->SetAlpha(0.5);
  const long long covered = renderer.stats.coveredCommands;
  Frame();
  EXPECT_EQ(renderer.stats.coveredCommands, covered);
  EXPECT_NE(Pixel(100, 100), FramePixel(f, 100, 100)) << "the red under it shows through";
}

TEST_F(VideoLoaderTest, VideoAddressesNameAPlayerAndAPart) {
  struct Case {
    std::string url;
    bool video;
    gui::GLoader::VideoPart part;
    bool error;
  };
  for (const Case& c : {Case{"video://main", true, gui::GLoader::VideoPart::Whole, false},
                        Case{"video://main/left", true, gui::GLoader::VideoPart::Left, false},
                        Case{"video://main/right", true, gui::GLoader::VideoPart::Right, false},
                        Case{"video://main/top", false, gui::GLoader::VideoPart::Whole, true},
                        Case{"video://", false, gui::GLoader::VideoPart::Whole, true}}) {
    engine::Log::ClearCapture();
    gui::GLoader loader;
    loader.SetURL(c.url);
    EXPECT_EQ(loader.isVideo(), c.video) << c.url;
    EXPECT_EQ(loader.videoPart(), c.part) << c.url;
    EXPECT_EQ(engine::Log::Contains("is not a video address"), c.error) << c.url;
  }
  // A loader of a player that does not exist draws nothing.
  AddLoader("video://nobody", 0);
  Frame();
  EXPECT_EQ(Pixel(96, 54), 0u);
  EXPECT_EQ(renderer.stats.videoUploads, 0);
}

}  // namespace
