// The device's screen facts as the host activity reports them (size in pixels, pixels per inch,
// size in inches): what drawing an optotype at its true physical size needs.
#pragma once

#include <memory>

#include <nlohmann/json.hpp>

namespace ui::Tools {

class Screen {
 public:
  float screenWidth = 1920;
  float screenHight = 1080;
  float xdpi = 480;
  float ydpi = 480;
  double screenInchesX = 2.25;
  double screenInchesY = 2.25;
  double screenInches = 4.589389801025391;
  static constexpr float in2mm = 25.4f;

  // The facts in effect; none until the host has answered.
  static std::shared_ptr<Screen> inst;

  // Screen pixels that cover `mm` millimetres vertically.
  float GetMMY(float mm) const { return ydpi / in2mm * mm; }

  // Decodes a host answer by field name; a field the answer lacks keeps its default. Numbers
  // given as decimal text are accepted; a value of any other kind is logged as an error and the
  // default kept.
  static Screen FromJson(const nlohmann::ordered_json& answer);
  // The record, fields in table order (the constant in2mm is not part of it).
  nlohmann::ordered_json ToJson() const;

  // The host's answer to the screen-facts request: decoded into a new record that replaces
  // `inst`, then logged as JSON.
  static void OnHostFacts(const nlohmann::ordered_json& answer);
};

}  // namespace ui::Tools
