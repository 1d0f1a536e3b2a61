// The application's global configuration: the device channel reported by the host and the
// device-kind queries on it, the UI root scaling to a 1080-unit-high canvas, the default font,
// and the quality setting with its frame rate and blur switch.
#pragma once

#include <cstdint>
#include <string>

namespace ui {

class Config {
 public:
  // The device channel; 1000 until the host answers.
  static std::int32_t channel;
  static constexpr float height = 1080.0f;
  static constexpr const char* font = "Source";
  static constexpr const char* fontPath = "SourceHanSans-Medium";
  // Where the UI stands in front of the stereo cameras.
  static constexpr float rootDepth = 8.65f;

  static bool IsVR() { return channel < 2000; }
  static bool IsBox() { return !IsVR() && channel < 3000; }
  // A headset or a TV box: driven by a remote control, with the focus frame and the arrow and
  // confirm keys.
  static bool IsVRorBox() { return IsVR() || IsBox(); }

  // Scales the UI root to a canvas 1080 units high whose width follows the window, and makes
  // "Source" the default font.
  static void Init();
  // Logs the device report, sets 30 fps and applies the stored quality level; the blur effect
  // is on exactly when the level is above 0.
  static void SetQuality();

  // The device report logged by SetQuality.
  static std::string DeviceReport();
  static void Reset() { channel = 1000; }
};

}  // namespace ui
