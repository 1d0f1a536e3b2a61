// Remote-control focus for a screen driven by five keys (arrows and confirm) plus back: the
// screen lists its focusable components in rows; this keeps one focused, moves the focus with
// the arrow keys, glides a highlight frame to it, gives components their focused look and clicks
// the focused one on confirm. A screen composes one and opens it with its view; while open, the
// most recently opened one receives the key monitor's keys.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/FocusGrid.h"

namespace gui {
class GComponent;
class GGraph;
class GObject;
}  // namespace gui

namespace input {

class RemoteControlEffectCtrl {
 public:
  RemoteControlEffectCtrl() = default;
  ~RemoteControlEffectCtrl();
  RemoteControlEffectCtrl(const RemoteControlEffectCtrl&) = delete;
  RemoteControlEffectCtrl& operator=(const RemoteControlEffectCtrl&) = delete;

  // The frame's colour and line width (units).
  static constexpr std::uint32_t kLightColor = 0xFFB020FFu;
  static constexpr double kLightLine = 8;

  // Takes the rows (components of `panel`'s tree, top to bottom, each left to right), makes the
  // highlight frame in `panel` and takes over the key monitor's key action. `back` runs on the
  // back key. The focus starts on the first component.
  void Open(gui::GComponent& panel, std::vector<std::vector<gui::GObject*>> rows,
            std::function<void()> back);
  // Live rows: the focusable components of `panel` as they stand on the screen (visible,
  // touchable buttons, text inputs, list items and anything with click listeners, inside the
  // clip of their lists), read again every frame and at every key, so rows follow what the
  // screen shows. The focus keeps its component while it stays; it starts on the first
  // component that is not a close or back button. A focus opened with fixed rows on the same
  // panel replaces a live one.
  void OpenLive(gui::GComponent& panel, std::function<void()> back);
  bool IsLive() const { return live_; }
  // Reads the live rows again (nothing for fixed rows).
  void Refresh();
  // Once a frame: the focus on top reads its live rows again and its frame follows its
  // component (a list that scrolled, a card that moved).
  static void Tick();

  // Gives the key action back to the focus opened before this one (if still open), removes the
  // frame and forgets the rows. Safe to call when not open.
  void Close();
  bool IsOpen() const { return open_; }
  // Sees every key first; a key it returns true for is taken and moves no focus.
  std::function<bool(int key)> keyFilter;

  // A key from the key monitor: confirm 13, back 27, up 273, down 274, right 275, left 276.
  void KeyDown(int key);
  void MoveTo(std::int32_t index, bool limited);
  // Moves the focus onto a component of the rows; on live rows, one not focusable yet is where
  // the focus starts once it is (unless the focus has moved by then).
  void FocusOn(const gui::GObject* obj);
  // The rows by the components' names (for tests and diagnosis).
  std::vector<std::vector<std::string>> RowNames() const;
  // Places the frame on the focused component at once; hides it when the device is not driven
  // by a remote control or there are no rows.
  void UpdateLightPos();
  // Shows or hides the frame (it shows only while this focus takes the keys).
  void SetLight(bool b);

  std::int32_t btnPosIndex() const { return grid_.btnPosIndex; }
  gui::GObject* Focused() const;
  gui::GGraph* m_Light() const { return light_.get(); }
  gui::GComponent* m_panel() const { return panel_; }

  // The focus that receives keys now, or null: the last opened, passing over live focuses with
  // nothing to focus (a toast, a loading panel).
  static RemoteControlEffectCtrl* Current();

 private:
  // A component's place and size in the panel's coordinates.
  FocusRect PlaceOf(int id) const;
  FocusRect PlaceIn(const gui::GObject* obj) const;
  gui::GObject* At(int id) const;
  int IdOf(const gui::GObject* obj) const;
  void Install(std::vector<std::vector<gui::GObject*>> rows);
  std::vector<std::vector<gui::GObject*>> LiveRows() const;
  // An arrow at the edge of a scrolled list scrolls it one step; true when it did.
  bool ScrollAtEdge(int key);
  void Follow();
  void MarkFocused() const;

  FocusGrid grid_;
  std::vector<std::weak_ptr<gui::GObject>> components_;
  gui::GComponent* panel_ = nullptr;
  std::weak_ptr<gui::GObject> panelAlive_;
  std::shared_ptr<gui::GGraph> light_;
  std::function<void()> back_;
  bool open_ = false;
  bool hidden_ = false;  // SetLight(false) by the screen
  bool live_ = false;
  bool settled_ = false;               // the focus was moved, or found a component to start on
  std::weak_ptr<gui::GObject> start_;  // where the focus starts once it can be focused
  FocusRect lastPlace_;                // where the frame was last put
};

}  // namespace input
