/*
 * Loads the two catalogue resources into one object and keeps it as the single instance of the
 * run. Create reads and checks everything through Read, logs a summary and only then publishes the
 * result, which inst hands out as a plain pointer.
 */
#include "video/VideoConfig.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/Log.h"

namespace video {
namespace {

std::unique_ptr<VideoConfig>& Instance() {
  static std::unique_ptr<VideoConfig> instance;
  return instance;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CatalogueError(path.string(), "", "cannot be read");
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

VideoConfig* VideoConfig::inst() {
  return Instance().get();
}

VideoConfig VideoConfig::Read(const std::string& assetDir) {
  const std::filesystem::path dir = assetDir;
  VideoConfig c;
  const auto configPath = dir / kConfigFile;
  // The list has to be read first: its size tells ParseEyesVideo which completion keys are taken
  // by entries.
  c.config = ParseCatalogue(ReadFile(configPath), configPath.string());
  const auto eyesPath = dir / kEyesConfigFile;
  c.eyesConfig = ParseEyesVideo(ReadFile(eyesPath), eyesPath.string(),
                                static_cast<std::int32_t>(c.config.size()));
  return c;
}

VideoConfig& VideoConfig::Create(const std::string& assetDir) {
  const std::filesystem::path dir = assetDir;
  std::unique_ptr<VideoConfig> c;
  // Only when both files are absent is the catalogue left empty; with just one present, Read
  // throws for the other.
  if (!std::filesystem::exists(dir / kConfigFile) &&
      !std::filesystem::exists(dir / kEyesConfigFile)) {
    // An asset folder without the catalogue at all (not this build's): nothing to offer, and
    // the rest of the program still runs. A catalogue that is there must be valid.
    engine::Log::Error("VideoConfig: the asset folder " + assetDir +
                       " holds no training catalogue");
    c = std::make_unique<VideoConfig>();
  } else {
    c = std::make_unique<VideoConfig>(Read(assetDir));
  }
  std::string entries;
  for (const VideoInfo& entry : c->config) {
    if (!entries.empty()) entries += ", ";
    entries += entry.Title(0) + " (" + std::to_string(entry.child.size()) + ")";
  }
  engine::Log::Info("VideoConfig: " + std::to_string(c->config.size()) + " entries: " + entries);
  engine::Log::Info("EyesVideoConfig: " + c->eyesConfig.Title(0));
  // Reached only after reading succeeded, so an exception leaves the earlier instance alone.
  // Replacing it destroys that instance, and pointers from inst() end with it.
  Instance() = std::move(c);
  return *Instance();
}

void VideoConfig::Reset() {
  Instance().reset();
}

}  // namespace video
