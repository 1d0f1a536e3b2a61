// The display's measured density: whether the user has calibrated this display (by matching a
// card on screen to a real one) and the pixels per inch found, and where a new measurement is
// kept. The host installs the store (the desktop keeps it in its settings file); without one a
// measurement holds for this run only.
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace engine {

struct DisplayDensity {
  double xdpi = 0;
  double ydpi = 0;
  bool operator==(const DisplayDensity&) const = default;
};

class DisplayCalibration {
 public:
  // Keeps a measurement; false (with a one-line reason) when it could not be kept.
  using Store = std::function<bool(const DisplayDensity&, std::string& error)>;

  // The calibrated density, or nothing while the display is not calibrated.
  static std::optional<DisplayDensity> Current();
  // The host's calibrated value at start-up (nothing: not calibrated).
  static void SetCurrent(std::optional<DisplayDensity> density);
  static void UseStore(Store store);
  // Keeps a measurement through the store and makes it current. Both values must be positive and
  // finite (at most 2000 ppi); otherwise, or when the store fails, nothing changes.
  static bool Save(const DisplayDensity& density, std::string& error);

  // The program was asked to open the calibration at start (desktop: --calibrate).
  static bool Requested();
  static void SetRequested(bool requested);

  // Not calibrated, no store, not requested.
  static void Reset();
};

}  // namespace engine
