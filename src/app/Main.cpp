#include "app/Main.h"

#include <string>

#include "app/Startup.h"
#include "bridge/EventDelegate.h"
#include "bridge/PhoneEventScript.h"
#include "data/SaveData.h"
#include "engine/Behaviour.h"
#include "engine/BlurEffect.h"
#include "engine/Log.h"
#include "engine/PlayerPrefs.h"
#include "engine/Runtime.h"
#include "engine/Scene.h"
#include "gui/GRoot.h"
#include "gui/GTween.h"
#include "gui/UIObjectFactory.h"
#include "gui/UIPackage.h"
#include "input/KeyboardEvent.h"
#include "input/OnScreenKeyboard.h"
#include "input/RemoteControlEffectCtrl.h"
#include "ui/AudioHelper.h"
#include "ui/Config.h"
#include "ui/CtrlManager.h"
#include "ui/FrameworkReset.h"
#include "ui/Gfgui.h"
#include "ui/LoadingCtrl.h"
#include "ui/ToastSink.h"
#include "ui/Tools/Screen.h"
#include "video/VideoPlayerComponent.h"
#include "vr/GyroController.h"
#include "vr/VRAwake.h"
#include "vr/VRScene.h"

namespace app {
namespace {

// The key monitor's frame: it watches the keyboard every frame for the whole run.
class KeyPump : public engine::Behaviour {
 public:
  void Update() override {
    if (input::KeyboardEvent::inst)
      input::KeyboardEvent::inst->Update(engine::Runtime::Get().input());
    // The focus on top follows what its screen shows now.
    input::RemoteControlEffectCtrl::Tick();
  }
};

void Progress(std::int32_t value) {
  if (ui::LoadingCtrl::loading) ui::LoadingCtrl::loading->onLoad(value, -1);
}

std::unique_ptr<Main>& Instance() {
  static std::unique_ptr<Main> instance;
  return instance;
}

}  // namespace

Main* Main::inst = nullptr;
bool Main::isOtherPut = false;

Main& Main::Start(const std::function<void()>& sceneObjects) {
  auto& instance = Instance();
  if (instance) {
    engine::Log::Warning("the application is started already");
    return *instance;
  }
  instance.reset(new Main());
  instance->Run(sceneObjects);
  return *instance;
}

Main::Main() = default;

Main::~Main() {
  onScreenKeyboard_.reset();
  if (keyPump_ && !keyPumpAlive_.expired()) keyPump_->Destroy();
  if (gyro_ && !gyroAlive_.expired()) gyro_->Destroy();
  if (gui::GRoot* root = gui::GRoot::inst(); root && root->world == scene_.get())
    root->world = nullptr;
  if (inst == this) inst = nullptr;
}

void Main::Run(const std::function<void()>& sceneObjects) {
  Startup::Initialize();
  inst = this;
  eventDelegate_ = std::make_unique<bridge::EventDelegate>();
  phoneEventScript_ = std::make_unique<bridge::PhoneEventScript>();
  audioHelper_ = std::make_unique<ui::AudioHelper>();
  keyboardEvent_ = std::make_unique<input::KeyboardEvent>();
  keyboardEvent_->isVRorBox = [] { return ui::Config::IsVRorBox(); };
  // The one video player of the run (libmpv itself is loaded when a video first plays).
  videoPlayer_ = std::make_unique<video::VideoPlayerComponent>();
  keyPump_ = engine::Runtime::Get().Create<KeyPump>();
  keyPumpAlive_ = keyPump_->Lifetime();
  scene_ = std::make_unique<engine::Scene>();
  vr::VRScene::Build(*scene_);
  if (gui::GRoot* root = gui::GRoot::inst()) root->world = scene_.get();
  if (sceneObjects) sceneObjects();

  ui::Config::Init();
  ui::CtrlManager::Init();
  ui::LoadingCtrl::getCtrl(100);
  ui::Gfgui::Init([this] { OnFileList(); });
}

void Main::OnFileList() {
  Progress(10);
  phoneEventScript_->Init([this](const nlohmann::ordered_json& answer) { OnHostFacts(answer); });
}

void Main::OnHostFacts(const nlohmann::ordered_json& answer) {
  engine::Log::Info("Init Start");
  phoneEventScript_->GetScreenSize(
      [](const nlohmann::ordered_json& facts) { ui::Tools::Screen::OnHostFacts(facts); });
  auto channel = bridge::PhoneEventScript::ReadChannel(answer);
  if (!channel) {
    engine::Log::Error("start-up stops: the host's answer carries no decimal channel");
    return;
  }
  ui::Config::channel = *channel;
  if (ui::Config::IsVRorBox()) {
    // Driven by a remote control: no touch screen.
    if (gui::GRoot* root = gui::GRoot::inst()) {
      root->touchScreen = false;
      // Text inputs take their keys from an on-screen keyboard reached with the remote.
      onScreenKeyboard_ = std::make_unique<input::OnScreenKeyboard>();
      onScreenKeyboard_->Install(*root);
    }
    engine::Log::Info(std::string("touchScreen:") +
                      (gui::GRoot::inst() && gui::GRoot::inst()->touchScreen ? "True" : "False"));
  }
  if (ui::Config::IsVR()) BuildHeadsetRig();
  engine::Log::Info(std::to_string(ui::Config::channel));
  Progress(15);
  data::SaveData::Init();
  Progress(20);
  ui::Config::SetQuality();
  Progress(30);
  // The packages are read and the login screen made in the next frame: the loading screen
  // shows the progress meanwhile, and no one frame carries the whole start-up.
  engine::Runtime::Get().StartTask("ShowFirstScreen", []() -> engine::Task {
    co_await engine::NextFrame();
    if (Main* self = Instance().get()) self->ShowFirstScreen();
  }());
}

void Main::ShowFirstScreen() {
  ui::Gfgui::PreloadingPackage();
  Progress(40);
  auto& blur = engine::BlurEffect::Main();
  blur.radius = ui::TelecontrolCtrl::kFullBlurRadius;
  blur.fastFilter = 5;
  ui::CtrlManager::ShowPanel(nullptr, ui::CtrlNames::Login);
  // A store that could not be read was moved aside when the program started: the user hears of
  // it once, with where the copy is.
  auto& prefs = engine::PlayerPrefs::Current();
  if (!prefs.DamagedCopy().empty()) {
    ui::ToastSink::Toast(std::string(kDamagedStoreToast) + prefs.DamagedCopy(),
                         ui::ToastEnum::LENGTH_LONG);
    prefs.SetDamagedCopy("");
  }
  engine::Log::Info("Init Over");
}

void Main::BuildHeadsetRig() {
  if (vrAwake_) return;
  vrAwake_ = std::make_unique<vr::VRAwake>(*scene_);
  vrAwake_->eyesDistance = vr::VRScene::eyesDistance;
  if (engine::SceneObject* stage = scene_->Find(scene_->uiObjectName))
    vrAwake_->tfList.push_back(stage->weak_from_this());
  vrAwake_->Build();
  if (engine::SceneObject* rig = scene_->Find("Rig")) {
    gyro_ = engine::Runtime::Get().Create<vr::GyroController>(*rig);
    gyroAlive_ = gyro_->Lifetime();
    // Where nothing tracks the head, one finger dragging sideways turns the view.
    gyro_->dragToTurn = true;
  }
}

void Main::Shutdown() {
  Instance().reset();
  ui::ResetFramework();
  bridge::EventDelegate::EventActionList.clear();
  Startup::Reset();
  gui::GTween::KillAll();
  gui::UIPackage::RemoveAllPackages();
  gui::UIObjectFactory::ClearExtensions();
  engine::BlurEffect::Main() = engine::BlurEffect{};
  engine::Gyroscope::Main() = engine::Gyroscope{};
  if (gui::GRoot* root = gui::GRoot::inst()) root->touchScreen = true;
}

}  // namespace app
