/*
 * Stands up the application by swapping process-wide engine services for ones the harness owns,
 * then drives it a frame at a time. The constructor clears what an earlier harness left, installs
 * log capture, preferences, web transport and host activity, and hooks the UI root and the host
 * into the runtime; `Boot` comes after that, so the application starts on the replacements.
 * Pointer and text input goes both to the engine's input and to the UI root, and a frame follows
 * so that the application reacts. As these services are global, two harnesses must not be alive at
 * once.
 */
#include "AppHarness.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/Main.h"
#include "data/SettingMod.h"
#include "engine/Device.h"
#include "engine/DisplayCalibration.h"
#include "engine/Paths.h"
#include "engine/Runtime.h"
#include "gui/EngineLink.h"
#include "gui/GRoot.h"
#include "ui/CtrlManager.h"
#include "ui/LoadingCtrl.h"
#include "ui/ToastCtrl.h"

namespace testing_support {
namespace {

// Turns the escapes of a file URL back into bytes: "a%20b" gives "a b". A `%` with fewer than two
// characters after it is copied as it stands.
std::string PercentDecode(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size()) {
      out.push_back(static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)));
      i += 2;
    } else {
      out.push_back(text[i]);
    }
  }
  return out;
}

}  // namespace

AppHarness::AppHarness(AppOptions options) : options_(std::move(options)) {
  engine::Runtime::Reset();
  app::Main::Shutdown();
  engine::Device::Reset();
  engine::DisplayCalibration::Reset();
  engine::Log::SetQuiet(true);
  engine::Log::StartCapture();
  engine::Log::ClearCapture();
  // Must run before `SetAssetDir`, because it points `options_.assetDir` at the temporary copy.
  if (!options_.uiFiles.empty()) MakeAssetCopy();
  engine::Paths::SetAssetDir(options_.assetDir);

  prefs_ = std::make_shared<engine::MemoryPlayerPrefs>();
  engine::PlayerPrefs::Use(prefs_);
  // Stored only after `Use`, so the level lands in this harness's own preferences.
  if (options_.quality) data::SettingMod::quality(*options_.quality);

  // The callback keeps a raw `this`, which is why the destructor takes the transport away again.
  transport_ = std::make_shared<engine::ScriptedWebTransport>(
      [this](const engine::WebRequest& request, engine::WebResponse& response) {
        return ServeFile(request, response);
      });
  engine::WebRequest::SetTransport(transport_);

  host_ = std::make_shared<ScriptedHost>();
  if (options_.channelAnswer)
    host_->AnswerWith(100, *options_.channelAnswer, options_.hostDelayFrames);
  if (options_.screenAnswer)
    host_->AnswerWith(102, *options_.screenAnswer, options_.hostDelayFrames);
  engine::HostActivity::Use(host_);

  root_ = gui::GRoot::Create();
  root_->name = "GRoot";
  root_->FitWindow(options_.windowWidth, options_.windowHeight);
  auto& runtime = engine::Runtime::Get();
  guiHook_ = gui::AttachToRuntime(runtime, *root_);
  // The host's side of a frame: answers that are due reach the application's receiver.
  hostHook_ = runtime.AddHook(engine::Phase::Input,
                              [host = host_](const engine::FrameInfo&) { host->Frame(); });
}

// The runtime goes first: its hooks were attached to `*root_`, so the root has to outlive them.
// The host and the transport are then unset before the members they rely on are destroyed.
AppHarness::~AppHarness() {
  engine::Runtime::Reset();
  app::Main::Shutdown();
  engine::HostActivity::Use(nullptr);
  engine::WebRequest::SetTransport(nullptr);
  root_.reset();
  engine::Log::StopCapture();
  if (!tempAssets_.empty()) {
    // The `error_code` form keeps a failed clean-up from throwing out of the destructor. Removing
    // the tree deletes the links to pictures, not their targets.
    std::error_code ec;
    std::filesystem::remove_all(tempAssets_, ec);
  }
}

void AppHarness::MakeAssetCopy() {
  namespace fs = std::filesystem;
  // The process id keeps test processes running side by side apart, the serial the harnesses
  // within one process.
  static int serial = 0;
  tempAssets_ = (fs::temp_directory_path() /
                 ("ovisel-assets-" + std::to_string(::getpid()) + "-" + std::to_string(++serial)))
                    .string();
  fs::create_directories(tempAssets_ + "/UI");
  // The decoded pictures are large and only read: they are linked, not copied.
  for (const auto& entry : fs::directory_iterator(options_.assetDir + "/UI")) {
    const fs::path to = tempAssets_ + "/UI/" + entry.path().filename().string();
    if (entry.path().filename().string().ends_with("_pix")) {
      // The target is made absolute because a relative link would be resolved from the temporary
      // folder.
      fs::create_symlink(fs::absolute(entry.path()), to);
    } else {
      fs::copy(entry.path(), to,
               fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    }
  }
  // A name with text is written anew, whether or not the folder had it; a name without text is
  // just removed.
  for (const auto& [name, text] : options_.uiFiles) {
    const std::string path = tempAssets_ + "/UI/" + name;
    fs::remove(path);  // never written through a link into the build's folder
    if (text) {
      std::ofstream(path, std::ios::binary) << *text;
    }
  }
  options_.assetDir = tempAssets_;
}

// Answers a request from disk. The response starts out as a connection error, so every early
// return reports a failure; the return value is true either way, and the outcome is in `response`.
bool AppHarness::ServeFile(const engine::WebRequest& request, engine::WebResponse& response) {
  const std::string url = request.url();
  const std::string prefix = "file://";
  response.result = engine::WebResult::ConnectionError;
  response.error = "no such file";
  // Anything but a file URL fails here, so the application gets no network through this transport.
  if (url.rfind(prefix, 0) != 0) return true;
  const std::string path = PercentDecode(url.substr(prefix.size()));
  const std::string uiFolder = options_.assetDir + "/UI/";
  // `fileListMissing` wins over `filesList`; with neither set, the list is read from the asset
  // folder like another file.
  if (path == uiFolder + "files.txt" && (options_.filesList || options_.fileListMissing)) {
    if (options_.fileListMissing) return true;
    response.result = engine::WebResult::Success;
    response.responseCode = 200;
    response.body.assign(options_.filesList->begin(), options_.filesList->end());
    return true;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) return true;
  response.result = engine::WebResult::Success;
  response.responseCode = 200;
  response.body.assign(std::istreambuf_iterator<char>(in), {});
  return true;
}

void AppHarness::Boot(const std::function<void()>& sceneObjects) {
  app::Main::Start(sceneObjects);
}

bool AppHarness::BootToInitOver(double maxSeconds, const std::function<void()>& sceneObjects) {
  Boot(sceneObjects);
  return RunUntil([this] { return LogHas("Init Over"); }, maxSeconds);
}

void AppHarness::Frame(double seconds) {
  engine::Runtime::Get().Step(seconds);
}

void AppHarness::RunFor(double seconds) {
  engine::Runtime::Get().Run(seconds, 30);
}

bool AppHarness::RunUntil(const std::function<bool()>& done, double maxSeconds) {
  // The condition is tested before each frame and once more after the last, so one that comes true
  // on the final frame still counts. With `maxSeconds` at 0 no frame runs, but the condition is
  // still tested.
  for (double t = 0; t < maxSeconds; t += kFrame) {
    if (done()) return true;
    Frame();
  }
  return done();
}

void AppHarness::Tap(double windowX, double windowY) {
  auto& input = engine::Runtime::Get().input();
  // The engine's y grows upwards, the window's downwards: in a window 1080 high, y 200 is fed as
  // 880. The root takes the window's y unchanged.
  const float engineY = static_cast<float>(options_.windowHeight - windowY);
  input.FeedPointer(static_cast<float>(windowX), engineY, true);
  root_->HandlePointer(windowX, windowY, true);
  // The press gets a frame of its own; fed together with the release, it could be over before the
  // application polls its input.
  Frame();
  input.FeedPointer(static_cast<float>(windowX), engineY, false);
  root_->HandlePointer(windowX, windowY, false);
  Frame();
}

void AppHarness::Swipe(double fromX, double fromY, double toX, double toY, int frames) {
  auto& input = engine::Runtime::Get().input();
  const double h = options_.windowHeight;
  input.FeedPointer(static_cast<float>(fromX), static_cast<float>(h - fromY), true);
  root_->HandlePointer(fromX, fromY, true);
  Frame();
  // From 900 to 1000 in 5 frames, x goes 920, 940, 960, 980, 1000. With the press and the release,
  // that drag takes 7 frames.
  for (int i = 1; i <= frames; ++i) {
    const double x = fromX + (toX - fromX) * i / frames;
    const double y = fromY + (toY - fromY) * i / frames;
    input.FeedPointerMove(static_cast<float>(x), static_cast<float>(h - y));
    root_->HandlePointer(x, y, true);
    Frame();
  }
  input.FeedPointer(static_cast<float>(toX), static_cast<float>(h - toY), false);
  root_->HandlePointer(toX, toY, false);
  Frame();
}

void AppHarness::Type(const std::string& utf8) {
  engine::Runtime::Get().input().FeedText(utf8);
  root_->HandleTextInput(utf8);
  Frame();
}

// True means the tap was sent, not that the object got it: the touch goes by position, so
// something lying over the centre may take it instead.
bool AppHarness::Tap(const gui::GObject* object) {
  if (!object || object->IsDisposed() || !object->onStage()) return false;
  const gui::Rect r = object->GetGlobalRect();
  // The rectangle is in root coordinates, while the other `Tap` wants window pixels.
  const gui::Vec2 centre = root_->RootToWindow({r.x + r.width / 2, r.y + r.height / 2});
  Tap(centre.x, centre.y);
  return true;
}

std::vector<std::string> AppHarness::Screens() const {
  return ui::CtrlManager::panelList;
}

std::vector<std::string> AppHarness::Toasts() const {
  return ui::ToastCtrl::Showing();
}

// To check that one line follows another, pass the first one's index plus 1 as `from`. `from` must
// not be negative; past the end, the result is -1.
int AppHarness::LogIndex(const std::string& fragment, int from) const {
  const auto lines = engine::Log::Captured();
  for (int i = from; i < static_cast<int>(lines.size()); ++i)
    if (lines[static_cast<std::size_t>(i)].text.find(fragment) != std::string::npos) return i;
  return -1;
}

double AppHarness::LoadingValue() const {
  return ui::LoadingCtrl::loading ? ui::LoadingCtrl::loading->value() : -1;
}

}  // namespace testing_support
