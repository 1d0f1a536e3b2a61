// The stereo rig's eye cameras, the gyro look and what the two eyes draw of the interface.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/Log.h"
#include "engine/Runtime.h"
#include "gui/GGraph.h"
#include "gui/GRoot.h"
#include "gui/Renderer.h"
#include "vr/GyroController.h"
#include "vr/VRAwake.h"
#include "vr/VRScene.h"

namespace {

using engine::Quat;
using engine::Vec3;

class RigTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetQuiet(true);
    engine::Runtime::Reset();
    vr::VRScene::Build(scene);
  }
  void TearDown() override { engine::Runtime::Reset(); }
  engine::SceneObject& MainCamera() { return *scene.Find("Main Camera"); }
  engine::Scene scene;
};

TEST_F(RigTest, EyeCamerasTakeAHalfEachAtTheirOffsetAndARebuildReusesThem) {
  vr::VRAwake rig(scene);
  rig.eyesDistance = 0.03f;
  rig.tfList = {scene.Find("Stage")->weak_from_this()};
  rig.Build();
  ASSERT_EQ(rig.eyeCameras.size(), 1u);
  const vr::EyeCamera pair = rig.eyeCameras.at(&MainCamera());
  ASSERT_TRUE(pair.leftEyeCamera && pair.rightEyeCamera);
  struct Case {
    engine::SceneObject* eye;
    const char* name;
    double x;
    engine::ViewRect rect;
  } cases[] = {{pair.leftEyeCamera, "Main Camera:Instant Preview Left", -0.03, {0, 0, 0.5, 1}},
               {pair.rightEyeCamera, "Main Camera:Instant Preview Right", 0.03, {0.5, 0, 0.5, 1}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.eye->name, c.name);
    EXPECT_EQ(c.eye->parent(), &MainCamera());
    EXPECT_NEAR(c.eye->localPosition.x, c.x, 1e-7);
    EXPECT_EQ(c.eye->camera->rect, c.rect);
    EXPECT_TRUE(c.eye->camera->enabled);
    EXPECT_EQ(c.eye->camera->fieldOfView, vr::VRScene::fieldOfView);
    EXPECT_TRUE(c.eye->skybox.has_value());
  }
  EXPECT_FALSE(MainCamera().camera->enabled);
  EXPECT_EQ(scene.Find("Stage")->localScale, (Vec3{0.5, 1, 1}));
  EXPECT_EQ(scene.Cameras().size(), 2u);

  // Rebuilt twice with new settings and without the sky: the same two eyes, refreshed.
  MainCamera().camera->fieldOfView = 50;
  MainCamera().skybox.reset();
  for (int build = 0; build < 2; ++build) {
    rig.eyesDistance = 0.05f;
    rig.Build();
    EXPECT_EQ(rig.eyeCameras.at(&MainCamera()).leftEyeCamera, pair.leftEyeCamera);
    EXPECT_EQ(rig.eyeCameras.at(&MainCamera()).rightEyeCamera, pair.rightEyeCamera);
    EXPECT_EQ(MainCamera().children().size(), 2u);
    EXPECT_NEAR(pair.rightEyeCamera->localPosition.x, 0.05, 1e-7);
    EXPECT_EQ(pair.leftEyeCamera->camera->fieldOfView, 50);
    EXPECT_TRUE(pair.leftEyeCamera->camera->enabled) << "the main camera is off, its eyes are not";
    EXPECT_FALSE(pair.leftEyeCamera->skybox.has_value());
  }
}

TEST_F(RigTest, WithoutAMainCameraNothingIsSqueezed) {
  MainCamera().Destroy();
  vr::VRAwake rig(scene);
  rig.tfList = {scene.Find("Stage")->weak_from_this()};
  rig.Build();
  EXPECT_TRUE(rig.eyeCameras.empty());
  EXPECT_EQ(scene.Find("Stage")->localScale, (Vec3{1, 1, 1}));
}

TEST(GyroTest, RigRotationIsYawOfTheDragAfterTheDeviceAttitude) {
  // Where the rig looks (its forward axis) and where its up axis points.
  struct Case {
    Quat attitude;
    double drag;
    Vec3 forward, up;
  } cases[] = {
      {engine::Gyroscope::DeviceTurned(0, 0), 0, {0, 0, 1}, {0, 1, 0}},
      {engine::Gyroscope::DeviceTurned(90, 0), 0, {1, 0, 0}, {0, 1, 0}},
      {engine::Gyroscope::DeviceTurned(0, 0), 90, {-1, 0, 0}, {0, 1, 0}},
      {engine::Gyroscope::DeviceTurned(0, 30),
       0,
       {0, -0.5, std::sqrt(3) / 2},
       {0, std::sqrt(3) / 2, 0.5}},
      {engine::Gyroscope::DeviceTurned(45, 0), 45, {0, 0, 1}, {0, 1, 0}},
      // The sensor's identity: the device lying flat, screen up, its camera looking down.
      {Quat{}, 0, {0, -1, 0}, {0, 0, -1}},
  };
  for (const Case& c : cases) {
    Quat r = vr::GyroController::RigRotation(c.attitude, c.drag);
    Vec3 f = r.Rotate({0, 0, 1}), u = r.Rotate({0, 1, 0});
    SCOPED_TRACE(testing::Message()
                 << "drag " << c.drag << " forward " << f.x << "," << f.y << "," << f.z);
    EXPECT_NEAR(f.x, c.forward.x, 1e-9);
    EXPECT_NEAR(f.y, c.forward.y, 1e-9);
    EXPECT_NEAR(f.z, c.forward.z, 1e-9);
    EXPECT_NEAR(u.x, c.up.x, 1e-9);
    EXPECT_NEAR(u.y, c.up.y, 1e-9);
    EXPECT_NEAR(u.z, c.up.z, 1e-9);
  }
}

TEST_F(RigTest, OneHeldPointerMovingSidewaysTurnsTheRigByPointTwoDegreesAPixel) {
  engine::SceneObject& rigObject = *scene.Find("Rig");
  auto* gyro = engine::Runtime::Get().Create<vr::GyroController>(rigObject);
  gyro->dragToTurn = true;
  auto& in = engine::Runtime::Get().input();
  auto step = [&] { engine::Runtime::Get().Step(1.0 / 30); };
  in.FeedPointer(500, 300, true);  // a press alone turns nothing
  step();
  EXPECT_EQ(gyro->dragYawDegrees, 0);
  in.FeedPointerMove(550, 300);
  step();
  EXPECT_NEAR(gyro->dragYawDegrees, 10, 1e-4);
  in.FeedPointerMove(520, 400);  // only the horizontal movement counts
  step();
  EXPECT_NEAR(gyro->dragYawDegrees, 4, 1e-4);
  in.FeedPointer(520, 400, false);
  step();
  in.FeedPointerMove(900, 400);  // moving without holding turns nothing
  step();
  EXPECT_NEAR(gyro->dragYawDegrees, 4, 1e-4);
  // The yaw turns the view left (the world follows the finger).
  Vec3 f = rigObject.localRotation.Rotate({0, 0, 1});
  EXPECT_NEAR(f.x, -std::sin(4 * M_PI / 180), 1e-6);
  EXPECT_TRUE(engine::Gyroscope::Main().enabled);
}

// What the two eyes draw: a root with one marker, through the rig at 1920x1080.
class StereoDrawTest : public RigTest {
 protected:
  void SetUp() override {
    RigTest::SetUp();
    root = gui::GRoot::Create();
    root->FitWindow(1920, 1080);
    root->world = &scene;
    surface = SDL_CreateRGBSurfaceWithFormat(0, 1920, 1080, 32, SDL_PIXELFORMAT_ARGB8888);
    sdl = SDL_CreateSoftwareRenderer(surface);
    ASSERT_TRUE(sdl);
    marker = std::make_shared<gui::GGraph>();
    marker->DrawRect(100, 100, 0, gui::kBlack, 0xFF0000FFu);
    marker->SetXY(800, 400);
    root->AddChild(marker);
  }
  void TearDown() override {
    renderer.ClearCache();
    SDL_DestroyRenderer(sdl);
    SDL_FreeSurface(surface);
    root.reset();
    RigTest::TearDown();
  }
  void Frame() {
    SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
    SDL_RenderClear(sdl);
    renderer.Draw(sdl, *root);
  }
  bool Red(int x, int y) const {
    Uint32 p = static_cast<Uint32*>(surface->pixels)[y * surface->pitch / 4 + x] & 0xFFFFFF;
    return p == 0xFF0000u;
  }
  // The first red column of row y from x0 to x1, or -1.
  int FirstRed(int y, int x0, int x1) const {
    for (int x = x0; x < x1; ++x)
      if (Red(x, y)) return x;
    return -1;
  }
  std::shared_ptr<gui::GRoot> root;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* sdl = nullptr;
  gui::Renderer renderer;
  std::shared_ptr<gui::GGraph> marker;
};

TEST_F(StereoDrawTest, EachEyeDrawsTheSqueezedInterfaceWithTheParallaxOfItsOffset) {
  // The main camera alone looking straight at the interface: the flat picture.
  Frame();
  EXPECT_EQ(FirstRed(450, 0, 1920), 800);
  EXPECT_EQ(root->RootToWindow({800, 400}), (gui::Vec2{800, 400}));

  vr::VRAwake rig(scene);
  rig.eyesDistance = vr::VRScene::eyesDistance;
  rig.tfList = {scene.Find("Stage")->weak_from_this()};
  rig.Build();
  Frame();
  // Squeezed to half width around each half's centre, the left eye's copy moved right and the
  // right eye's moved left by half the parallax each.
  const double half = vr::VRScene::ExpectedParallaxPixels(1080) / 2;
  EXPECT_NEAR(half, 3.46, 0.01);
  const int left = FirstRed(450, 0, 960), right = FirstRed(450, 960, 1920);
  EXPECT_NEAR(left, 480 + (800 - 960) / 2.0 + half, 1.0);
  EXPECT_NEAR(right, 960 + 480 + (800 - 960) / 2.0 - half, 1.0);
  EXPECT_NEAR(left + 960 - right, 2 * half, 1.0);
  // Half the width, the full height.
  EXPECT_TRUE(Red(left + 48, 405));
  EXPECT_FALSE(Red(left + 52, 450));
  EXPECT_TRUE(Red(left + 10, 495));
  EXPECT_FALSE(Red(left + 10, 505));

  // A tap on either eye's copy lands on the marker; the marker's window place is the left eye's.
  for (double x : {left + 25.0, right + 25.0}) {
    gui::Vec2 u = root->WindowToRoot({x, 450});
    EXPECT_NEAR(u.x, 850, 2.5);
    EXPECT_NEAR(u.y, 450, 0.01);
    EXPECT_EQ(root->HitTestWindow(x, 450), marker.get());
  }
  EXPECT_NEAR(root->RootToWindow({800, 400}).x, left, 1.0);
}

TEST_F(StereoDrawTest, TheDemonstrationSceneIsDrawnAroundTheInterfaceByDepth) {
  marker->SetXY(0, 0);
  marker->SetSize(1920, 1080);  // an opaque interface over the whole view
  vr::VRAwake rig(scene);
  rig.tfList = {scene.Find("Stage")->weak_from_this()};
  rig.Build();
  engine::SceneObject* demo = scene.Instantiate("VRDemo", *scene.Find("Main"));
  ASSERT_TRUE(demo);
  Frame();
  // The sphere stands before the interface: its lit colour covers the red there.
  const vr::EyeCamera eyes = rig.eyeCameras.at(&MainCamera());
  auto views = gui::ComputeEyeViews(scene, *root, 1920, 1080);
  ASSERT_EQ(views.size(), 2u);
  for (const gui::EyeView& v : views) {
    gui::Vec2 centre = v.Project(v.ToView(demo->Find("Sphere")->position()));
    SCOPED_TRACE(v.camera->name);
    EXPECT_GT(centre.x, v.viewport.x);
    EXPECT_LT(centre.x, v.viewport.x + v.viewport.width);
    EXPECT_FALSE(Red(static_cast<int>(centre.x), static_cast<int>(centre.y)));
  }
  // The background panel stands behind the interface: hidden by it.
  for (const gui::EyeView& v : views) {
    gui::Vec2 c = v.Project(v.ToView(demo->Find("Bg")->position()));
    EXPECT_TRUE(Red(static_cast<int>(c.x), static_cast<int>(c.y)));
  }
  (void)eyes;
  // Without the interface the panel shows, and the sky around it.
  marker->SetVisible(false);
  Frame();
  for (const gui::EyeView& v : views) {
    gui::Vec2 c = v.Project(v.ToView(demo->Find("Bg")->position()));
    Uint32 p =
        static_cast<Uint32*>(
            surface->pixels)[static_cast<int>(c.y) * surface->pitch / 4 + static_cast<int>(c.x)] &
        0xFFFFFF;
    EXPECT_EQ(p, 0x7CC68Du);
  }
}

}  // namespace
