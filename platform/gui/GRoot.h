// The top of the UI tree: 1080 units high, its width following the window, placed in the window
// by its position (pixels) and scale (pixels per unit). It routes the pointer and the keyboard.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "gui/GComponent.h"

namespace engine {
class Scene;
}

namespace gui {

class PackageItem;

class GRoot : public GComponent {
 public:
  GRoot();
  ~GRoot() override;
  ObjectType Type() const override { return ObjectType::Root; }

  // The current root (the last one created and still alive), or null.
  static GRoot* inst();
  static std::shared_ptr<GRoot> Create();

  // Sizes the root for a window: height 1080 units, width 1080*w/h, scale h/1080, at (0, 0).
  void FitWindow(int windowWidth, int windowHeight);

  // Runs tweens, transitions, movie clips and list scrolling for `dt` seconds.
  void Advance(double dt);
  // The next Advance runs them for no time: the frame drawn last was not shown (its new
  // pictures took more than a frame to make), so the interface waits for its picture rather
  // than lose an animation's step.
  void HoldClock() { clockHeld_ = true; }

  // The pointer, in window pixels with y growing downwards, and whether the primary button is
  // held. Call it whenever either changes (or every frame): presses, releases, moves and
  // roll-over/out are derived from consecutive calls.
  void HandlePointer(double windowX, double windowY, bool down);
  // Text typed while a text input has focus, and the keys that edit it.
  void HandleTextInput(const std::string& utf8);
  void HandleBackspace();
  // Caret keys for the focused text input: move left, right, to the start, to the end, and delete
  // the character after the caret.
  enum class EditKey { Left, Right, Home, End, Delete };
  void HandleEditKey(EditKey key);
  // Window pixels -> root units, and back. When the root stands in a 3D scene seen by cameras
  // (world), a window point maps through the camera whose viewport holds it, and root units map
  // to the first camera's picture (the left eye's).
  Vec2 WindowToRoot(Vec2 windowPixels) const;
  Vec2 RootToWindow(Vec2 units) const;
  // The object under a window point (what a tap there would hit), or null.
  GObject* HitTestWindow(double windowX, double windowY);

  // Clicks an object the way a user's press and release on it would: a button shows its
  // pressed effect, and the click reaches its listeners and bubbles up as a tap's does.
  void ClickAsUser(GObject* target);

  GObject* focus() const;
  void SetFocus(GObject* obj);
  // The component a remote control's focus frame stands on (set by the application's focus
  // controller), or null.
  GObject* remoteFocus() const {
    auto o = remoteFocus_.lock();
    return o && !o->IsDisposed() ? o.get() : nullptr;
  }
  void SetRemoteFocus(GObject* obj) {
    remoteFocus_ = obj ? obj->weak_from_this() : std::weak_ptr<GObject>();
  }

  // Filled by the host: start (true) or stop (false) the platform's text input.
  std::function<void(bool start)> textInputHook;
  // Filled by the host: play a sound item (transition keyframes, button sounds).
  std::function<void(const PackageItem& sound)> soundPlayer;
  void PlaySound(const PackageItem& sound);

  // Drawing the interface twice side by side for a headset.
  bool stereo = false;
  // The 3D scene the interface stands in (its plane is the scene's interface object), or null for
  // a flat interface filling the window. Not owned.
  const engine::Scene* world = nullptr;

  // False on a device driven by a remote control (no touch screen): set at start-up.
  bool touchScreen = true;

  // Pixels of pointer travel after which a press no longer counts as a click.
  double clickDistance = 12;

 private:
  void DispatchClick(GObject* downTarget, GObject* upTarget, Vec2 pos);
  void UpdateHover(GObject* target, Vec2 pos);
  std::weak_ptr<GObject> downTarget_, focus_, remoteFocus_;
  std::vector<std::weak_ptr<GObject>> hoverChain_;
  bool pointerDown_ = false;
  Vec2 downPos_, lastPos_;
  bool dragCancelled_ = false;
  bool clockHeld_ = false;
};

}  // namespace gui
