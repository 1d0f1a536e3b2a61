/*
 * Turns the host's JSON answer into a Screen record and back. OnHostFacts is the entry point: it
 * decodes through FromJson, where each field is read on its own so that one bad value does not
 * spoil the others, then publishes the record as `inst` and logs it.
 */
#include "ui/Tools/Screen.h"

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/Log.h"

namespace ui::Tools {
namespace {

std::optional<double> NumberOf(const nlohmann::ordered_json& value) {
  if (value.is_number()) return value.get<double>();
  if (value.is_string()) {
    const std::string& text = value.get_ref<const std::string&>();
    char* end = nullptr;
    const double parsed = std::strtod(text.c_str(), &end);
    // Text must hold a number and nothing after it but spaces: "480 " is accepted, while "480px"
    // and "" are not.
    if (!text.empty() && end != text.c_str()) {
      while (*end == ' ') ++end;
      if (*end == '\0') return parsed;
    }
  }
  return std::nullopt;
}

template <typename T>
void Read(const nlohmann::ordered_json& answer, const char* key, T& field) {
  auto it = answer.find(key);
  // A missing key is no error; the field silently keeps its default.
  if (it == answer.end()) return;
  if (auto number = NumberOf(*it)) {
    field = static_cast<T>(*number);
  } else {
    engine::Log::Error(std::string("screen facts: \"") + key + "\" is not a number: " + it->dump());
  }
}

}  // namespace

std::shared_ptr<Screen> Screen::inst;

Screen Screen::FromJson(const nlohmann::ordered_json& answer) {
  Screen screen;
  if (!answer.is_object()) {
    engine::Log::Error("screen facts: the answer is not an object: " + answer.dump());
    return screen;
  }
  Read(answer, "screenWidth", screen.screenWidth);
  // The key is spelled like this in ToJson too, so a record written there can be read back.
  Read(answer, "screenHight", screen.screenHight);
  Read(answer, "xdpi", screen.xdpi);
  Read(answer, "ydpi", screen.ydpi);
  Read(answer, "screenInchesX", screen.screenInchesX);
  Read(answer, "screenInchesY", screen.screenInchesY);
  Read(answer, "screenInches", screen.screenInches);
  return screen;
}

nlohmann::ordered_json Screen::ToJson() const {
  nlohmann::ordered_json j;
  j["screenWidth"] = screenWidth;
  j["screenHight"] = screenHight;
  j["xdpi"] = xdpi;
  j["ydpi"] = ydpi;
  j["screenInchesX"] = screenInchesX;
  j["screenInchesY"] = screenInchesY;
  j["screenInches"] = screenInches;
  return j;
}

void Screen::OnHostFacts(const nlohmann::ordered_json& answer) {
  // A new record replaces the old one, so code still holding the earlier pointer keeps unchanged
  // values. An answer that is not an object publishes the defaults.
  inst = std::make_shared<Screen>(FromJson(answer));
  engine::Log::Info(inst->ToJson().dump());
}

}  // namespace ui::Tools
