/*
 * Holds the current density, the host's store and the request flag in one static state. A new
 * measurement passes through Save, which checks and stores it, while SetCurrent takes the host's
 * value without either step.
 */
#include "engine/DisplayCalibration.h"

#include <cmath>
#include <utility>

namespace engine {
namespace {

struct State {
  std::optional<DisplayDensity> current;
  DisplayCalibration::Store store;
  bool requested = false;
};

State& Slot() {
  static State state;
  return state;
}

bool Plausible(double dpi) {
  return std::isfinite(dpi) && dpi > 0 && dpi <= 2000;
}

}  // namespace

std::optional<DisplayDensity> DisplayCalibration::Current() {
  return Slot().current;
}

void DisplayCalibration::SetCurrent(std::optional<DisplayDensity> density) {
  Slot().current = density;
}

void DisplayCalibration::UseStore(Store store) {
  Slot().store = std::move(store);
}

bool DisplayCalibration::Save(const DisplayDensity& density, std::string& error) {
  if (!Plausible(density.xdpi) || !Plausible(density.ydpi)) {
    error = "a display density must be above 0 and at most 2000 pixels per inch";
    return false;
  }
  // The store runs before the current value changes, so a refusal leaves the old density in force
  // with the store's reason in error. Without a store this step is skipped.
  if (Slot().store && !Slot().store(density, error)) return false;
  Slot().current = density;
  return true;
}

bool DisplayCalibration::Requested() {
  return Slot().requested;
}

void DisplayCalibration::SetRequested(bool requested) {
  Slot().requested = requested;
}

void DisplayCalibration::Reset() {
  Slot() = State{};
}

}  // namespace engine
