// The `ovisel` program: reads the flags and the settings file, sets up the engine's paths,
// preference store, log and randomness, and runs the frames in a window, headless, or under a
// scenario script.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <random>

#if OVISEL_DESKTOP_APP
#include "desktop/AppLink.h"
#endif
#include "desktop/CommandLine.h"
#include "desktop/DesktopHost.h"
#include "desktop/HeapTuning.h"
#include "desktop/ScenarioDriver.h"
#include "desktop/Settings.h"
#include "desktop/keyring/SecretServiceCredentialStore.h"
#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/CredentialStore.h"
#include "engine/DisplayCalibration.h"
#include "engine/Log.h"
#include "engine/Paths.h"
#include "engine/PlayerPrefs.h"
#include "engine/Random.h"
#include "engine/SdlAudio.h"
#include "engine/SqlitePlayerPrefs.h"
#include "engine/VideoPlayer.h"
#include "engine/WebRequest.h"
#include "gui/PixelPages.h"

namespace fs = std::filesystem;

namespace {

std::string AssetDir() {
  if (const char* env = std::getenv("OVISEL_ASSETS"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec) return "assets";
  return (exe.parent_path().parent_path() / "assets").lexically_normal().string();
}

}  // namespace

int main(int argc, char** argv) {
  desktop::TuneHeapForPictures();
  gui::MapLargeSdlBlocksOnDemand();
  auto cli = desktop::ParseCommandLine(argc, argv);
  if (!cli.options) {
    (cli.exitCode == 0 ? std::cout : std::cerr) << cli.message << (cli.exitCode ? "\n" : "");
    return cli.exitCode;
  }
  const desktop::Options& options = *cli.options;
  // A script may expect any line of the run, the start-up's included.
  if (!options.script.empty()) engine::Log::StartCapture();

  std::error_code ec;
  fs::create_directories(options.dataDir, ec);
  if (ec) {
    std::cerr << "ovisel: cannot create the data folder " << options.dataDir << ": " << ec.message()
              << "\n";
    return 1;
  }
  // The data folder holds the settings' secret key and the user's records: the owner's alone.
  const std::string folderNotice = desktop::PrepareDataFolder(options.dataDir);
  auto settings = desktop::LoadOrCreateSettings(options.configFile);
  if (!settings.settings) {
    std::cerr << settings.error << "\n";
    return 2;
  }

  // Log lines go to the log file, warnings and errors to standard error as well; standard
  // output belongs to the driver.
  engine::Log::SetTerminalLevel(engine::LogLevel::Warning);
  if (!engine::Log::OpenFile(options.logFile)) {
    std::cerr << "ovisel: cannot open the log file " << options.logFile << "\n";
    return 1;
  }
  if (settings.created) engine::Log::Info("created the settings file " + options.configFile);
  if (!folderNotice.empty()) engine::Log::Info(folderNotice);
  for (const auto& notice : settings.notices) engine::Log::Info(notice);
  engine::Log::Info(settings.settings->Describe());

  engine::Paths::SetAssetDir(AssetDir());
  engine::Paths::SetDataDir(options.dataDir);
  engine::Log::Info("asset folder " + engine::Paths::AssetDir() + ", data folder " +
                    engine::Paths::DataDir());

  uint64_t seed = options.seed ? *options.seed : std::random_device{}();
  engine::Random::Seed(seed);
  engine::Log::Info("random seed " + std::to_string(seed));

  try {
    engine::PlayerPrefs::Use(
        std::make_shared<engine::SqlitePlayerPrefs>(engine::Paths::DataPath("prefs.sqlite")));
  } catch (const engine::PrefsError& e) {
    engine::Log::Error(std::string("cannot open the preference store: ") + e.what());
    return 1;
  }
  const desktop::Settings& config = *settings.settings;
  if (!config.caFile.empty()) {
    if (!fs::exists(config.caFile, ec)) {
      engine::Log::Warning("the CA file " + config.caFile + " does not exist");
    }
    engine::WebRequest::SetCaFile(config.caFile);
  }

  if (!options.headless) {
    // Said before anything else is opened: without a display nothing of the run can be seen.
    std::string noDisplay;
    if (!desktop::DesktopHost::CheckDisplay(noDisplay)) {
      std::cerr << "ovisel: " << noDisplay << "\n";
      return 1;
    }
  }
  std::shared_ptr<engine::DeferredAudio> sound;
  if (options.headless) {
    // Nothing to hear, no browser to open and no keyring to touch: the silent device and the
    // in-memory store still record what the application did.
    engine::Audio::Use(std::make_shared<engine::SilentAudio>());
    engine::Application::SetRecordOnly(true);
    engine::CredentialStore::Use(std::make_shared<engine::MemoryCredentialStore>());
    // Videos follow simulated time, silently.
    engine::VideoPlayer::SetClock(engine::VideoClock::Simulated);
  } else {
    // Videos play in real time with their sound.
    engine::VideoPlayer::SetClock(engine::VideoClock::RealTime);
    // The sound device opens after the window's first picture is presented (opening it takes
    // SDL_mixer's loading and the device's start-up); what the first frames play waits for it.
    sound = std::make_shared<engine::DeferredAudio>([]() -> std::shared_ptr<engine::Audio> {
      std::string audioError;
      auto audio = engine::MakeSdlAudio(&audioError);
      if (audio) {
        engine::VideoPlayer::SetAudioOutput("sdl");
      } else {
        engine::Log::Notice("no sound device (" + audioError + "): running without sound");
      }
      return audio;
    });
    engine::Audio::Use(sound);
    engine::CredentialStore::Use(std::make_shared<desktop::SecretServiceCredentialStore>());
  }

  desktop::DesktopHost::StopOnSignals();
  desktop::DesktopHost host(options, config);
  if (sound) host.afterFirstPresent = [sound] { sound->Open(); };
  engine::DisplayCalibration::SetRequested(options.calibrate);
  // Before anything of the application exists: its bridge takes the host activity it finds.
  host.InstallHostActivity(fs::absolute(options.configFile, ec).string());
#if OVISEL_DESKTOP_APP
  desktop::ConnectApplication(host, config);
  // The application's views end while the UI root they hang on still exists.
  struct Disconnect {
    ~Disconnect() { desktop::DisconnectApplication(); }
  } disconnect;
#endif
  std::vector<std::string> startupLog;
  for (const auto& line : engine::Log::Captured()) startupLog.push_back(line.text);
  engine::Log::StopCapture();
  desktop::ScenarioDriver driver(host, std::move(startupLog));

  int status = 0;
  if (options.script.empty()) {
    host.RunUntilQuit();
  } else if (options.script == "-") {
    status = driver.RunInteractive(std::cin, std::cout);
  } else {
    std::ifstream in(options.script);
    if (!in) {
      std::cerr << "ovisel: cannot read the script " << options.script << "\n";
      return 2;
    }
    status = driver.RunFile(in, options.script, std::cout, std::cerr);
    // A window stays open after its script, for the person watching; a headless run ends.
    if (status == 0 && !options.headless && !driver.QuitCommanded() && !host.QuitRequested()) {
      host.RunUntilQuit();
    }
  }
  if (!host.OpenError().empty()) {
    std::cerr << "ovisel: " << host.OpenError() << "\n";
    return 1;
  }
  return status;
}
