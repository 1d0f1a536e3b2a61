// The training catalogue of the run: read once from the asset folder's resources "VideoConfig"
// (the list of entries) and "EyesVideoConfig" (the eye-knowledge video), then never reloaded.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "video/VideoInfo.h"

namespace video {

class VideoConfig {
 public:
  static constexpr const char* kConfigFile = "VideoConfig.json";
  static constexpr const char* kEyesConfigFile = "EyesVideoConfig.json";

  std::vector<VideoInfo> config;
  VideoInfo eyesConfig;

  // The catalogue of the run; null until Create has succeeded.
  static VideoConfig* inst();

  // Reads both resources from `assetDir` and makes the result `inst`, logging each once. Throws
  // CatalogueError naming the file and the item when a resource is missing or invalid; `inst`
  // then stays as it was. A folder without either resource gives an empty catalogue and an
  // error line.
  static VideoConfig& Create(const std::string& assetDir);
  // Forgets the catalogue (program reset).
  static void Reset();

  // Reads both resources without touching `inst`.
  static VideoConfig Read(const std::string& assetDir);
};

}  // namespace video
