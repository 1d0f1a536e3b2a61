// A loaded test package and a 1920x1080 root at scale 1, with taps through the real pointer path.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "engine/Log.h"
#include "gui/Gui.h"

namespace guitest {

// Panel finds Btn by bare name, while Lst names Item by URL, so renaming an item means changing
// both ends. Gear keys are page indexes: box shows on page 1 of c1, and mover goes to (100, 200)
// at half alpha there. List tests depend on the sizes here: items 50 high in a view 150 high put
// three in sight. Item is a check button because the selection tests toggle it.
inline const char* kTestPackage = R"({"name": "T", "id": "t001", "items": [
  {"id": "c1", "name": "Btn", "type": "component", "size": [100, 60], "extension": "button",
   "mode": "check",
   "controllers": [{"name": "button", "pages": ["up", "down", "over", "selectedOver"]}],
   "children": [{"type": "graph", "name": "bg", "size": [100, 60], "fill": "#3366CC"},
                {"type": "text", "name": "title", "text": "OK", "fontSize": 30}]},
  {"id": "c2", "name": "Item", "type": "component", "size": [200, 50], "extension": "button",
   "mode": "check",
   "controllers": [{"name": "button", "pages": ["up", "down", "over", "selectedOver"]}],
   "children": [{"type": "graph", "name": "bg", "size": [200, 50]},
                {"type": "text", "name": "title", "fontSize": 24}]},
  {"id": "c3", "name": "Panel", "type": "component", "size": [400, 300],
   "controllers": [{"name": "c1", "pages": ["a", "b"]}],
   "children": [
     {"type": "graph", "name": "box", "xy": [10, 10], "size": [50, 50], "gears": {"c1": {"display": [1]}}},
     {"type": "graph", "name": "mover", "size": [20, 20],
      "gears": {"c1": {"xy": {"1": [100, 200]}, "look": {"1": {"alpha": 0.5}}}}},
     {"type": "component", "name": "ok", "src": "Btn", "xy": [200, 200], "title": "好"},
     {"type": "text", "name": "Text_Level", "text": "第{level=0}关", "template": true}],
   "transitions": [{"name": "fade", "items": [
     {"time": 0, "target": "box", "type": "alpha", "value": 0,
      "tween": {"duration": 1, "ease": "linear", "end": 1}}]}]},
  {"id": "c4", "name": "Overlay", "type": "component", "size": [800, 600], "opaque": false,
   "children": [{"type": "graph", "name": "dot", "size": [50, 50]}]},
  {"id": "c5", "name": "ListHost", "type": "component", "size": [600, 600],
   "children": [{"type": "list", "name": "Lst", "size": [200, 150], "defaultItem": "ui://T/Item",
                 "overflow": "scroll", "selectionMode": "multiple"}]}
]})";

// Packages, extensions, tweens and the log capture are shared by the whole process, so SetUp
// clears them before loading the package and each test starts from the same state.
class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Log::SetQuiet(true);
    engine::Log::StartCapture();
    engine::Log::ClearCapture();
    gui::UIPackage::RemoveAllPackages();
    gui::UIObjectFactory::ClearExtensions();
    gui::GTween::KillAll();
    ASSERT_TRUE(gui::UIPackage::AddPackage(kTestPackage, std::nullopt, "test/t"));
    root = gui::GRoot::Create();
    root->FitWindow(1920, 1080);
  }
  void TearDown() override {
    // The root goes first, so its reference to the tree is dropped while the package that built
    // the tree is still loaded.
    root.reset();
    gui::GTween::KillAll();
    gui::UIPackage::RemoveAllPackages();
    engine::Log::StopCapture();
  }
  template <class T = gui::GComponent>
  std::shared_ptr<T> Make(const std::string& item) {
    // The result is null when the created object is not a T, so callers assert on it before use.
    return std::dynamic_pointer_cast<T>(gui::UIPackage::CreateObject("T", item));
  }
  void Tap(double x, double y) {
    // The move with the button up brings the pointer to the spot first, so that the press starts
    // there and is not taken for a drag from the last position.
    root->HandlePointer(x, y, false);
    root->HandlePointer(x, y, true);
    root->HandlePointer(x, y, false);
  }
  // Advances in steps, as frames do.
  void Run(double seconds, double step = 0.1) {
    // Rounded because the quotient can fall just short of a whole number: 0.3 / 0.1 gives
    // 2.9999999999999996, which a plain cast would cut to 2 steps.
    int n = static_cast<int>(std::lround(seconds / step));
    for (int i = 0; i < n; ++i) root->Advance(step);
  }
  std::shared_ptr<gui::GRoot> root;
};

}  // namespace guitest
