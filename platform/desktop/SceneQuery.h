// What the scenario driver sees of the UI: a snapshot of the object tree, the open screens and the
// toasts, filled by whatever draws the UI (the root alone until the toolkit's tree is wired in).
// Paths are resolved on the snapshot, so the driver never reaches into the toolkit itself.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace desktop {

struct WindowRect {
  double x = 0, y = 0, width = 0, height = 0;  // window pixels, origin top left, y down
};

// What a list shows: how many items (a virtual list's too, not only the ones made), which one is
// selected (-1 none) and how far it has scrolled (content units; percent 0..1 along its direction).
struct ListState {
  int itemCount = 0;
  int selectedIndex = -1;
  double scrollX = 0, scrollY = 0, scrollPercent = 0;
};

// A text input's set-up and what it draws (a password's dots, the prompt while empty).
struct InputState {
  std::string prompt;
  bool password = false;
  int maxLength = 0;  // 0: no limit
  std::string shown;
};

struct SceneNode {
  uint64_t id = 0;  // the query's own handle for the object (Focus uses it)
  std::string kind;
  std::string name;
  double x = 0, y = 0, width = 0, height = 0;  // in the parent, root units
  WindowRect global;                           // bounding box on the window
  // rotation: degrees clockwise; a loader's adds the turn drawn into its picture.
  double scaleX = 1, scaleY = 1, rotation = 0, alpha = 1;
  bool visible = true;  // the object's own flag
  bool textInput = false;
  std::optional<std::string> text;
  std::optional<std::string> icon;
  std::vector<std::pair<std::string, std::string>> controllers;  // name, selected page
  std::optional<bool> selected;                                  // buttons
  std::optional<std::string> mode;   // buttons: "common", "check", "radio"
  std::optional<ListState> list;     // lists
  std::optional<InputState> input;   // text inputs
  std::optional<std::string> fill;   // graphs: "#rrggbbaa"
  std::optional<std::string> shown;  // text fields: the drawn text, variables replaced
  std::optional<double> rotationY;   // objects turned in perspective: degrees about the vertical
  std::optional<bool> remoteFocus;   // true on the component the remote's focus frame is on
  std::vector<SceneNode> children;
};

// A toast on screen: which one (so one showing is counted once) and its text.
struct Toast {
  uint64_t id = 0;
  std::string text;
};

class SceneQuery {
 public:
  virtual ~SceneQuery() = default;
  virtual SceneNode Snapshot() const = 0;
  virtual std::vector<std::string> Screens() const = 0;
  // The toasts showing now, bottom first.
  virtual std::vector<Toast> Toasts() const = 0;
  // Gives the text input keyboard focus and empties it, ready to be typed into.
  virtual bool FocusAndClear(uint64_t id) = 0;
};

// A resolved PATH: the node and whether it and all its ancestors are visible.
struct Found {
  const SceneNode* node = nullptr;
  bool visible = false;
};

// Resolves names from the root ("*" one name, "**" any run of names, none included, "#N" the child
// at index N). The first
// visible match in tree order wins; else the first match. Empty when nothing matches.
std::optional<Found> Resolve(const SceneNode& root, const std::vector<std::string>& names);

// For a PATH that names nothing: the longest prefix that names something ("" = the root).
std::string NearestPrefix(const SceneNode& root, const std::vector<std::string>& names);

// The first visible object showing exactly `text`, buttons before labels before other kinds.
std::optional<Found> FindByText(const SceneNode& root, const std::string& text);

nlohmann::ordered_json Properties(const SceneNode& node);
nlohmann::ordered_json Tree(const SceneNode& node);

}  // namespace desktop
