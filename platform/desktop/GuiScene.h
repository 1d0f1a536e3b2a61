// The scenario driver's view of the UI toolkit's tree: snapshots of the objects under the root
// with their window rectangles, and keyboard focus for typing.
#pragma once

#include <functional>
#include <memory>

#include "desktop/SceneQuery.h"

namespace gui {
class GRoot;
class GObject;
}  // namespace gui

namespace desktop {

class GuiScene : public SceneQuery {
 public:
  explicit GuiScene(std::shared_ptr<gui::GRoot> root) : root_(std::move(root)) {}

  SceneNode Snapshot() const override;
  std::vector<std::string> Screens() const override {
    return screens ? screens() : std::vector<std::string>{};
  }
  // Unless the application says otherwise: the texts of the "Toast" components of the package
  // "Toast" showing on the root, bottom first.
  std::vector<Toast> Toasts() const override;
  bool FocusAndClear(uint64_t id) override;

  // Filled by the application frame, which knows its screens and toasts.
  std::function<std::vector<std::string>()> screens;
  std::function<std::vector<Toast>()> toasts;

 private:
  std::shared_ptr<gui::GRoot> root_;
};

// The kind of an object as the driver reports it ("button", "textinput", ...).
const char* KindName(const gui::GObject& object);

}  // namespace desktop
