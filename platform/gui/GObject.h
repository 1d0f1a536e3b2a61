// The base of every object in the UI tree: geometry, look, touch, events and disposal.
#pragma once

#include <any>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/Event.h"
#include "gui/PackageDesc.h"
#include "gui/Types.h"

namespace gui {

class GComponent;
class GGroup;
class GRoot;
class Controller;
class PackageItem;
class GTweener;

enum class ObjectType {
  Object,
  Component,
  Button,
  Label,
  ProgressBar,
  ComboBox,
  TextField,
  TextInput,
  List,
  Loader,
  Graph,
  Image,
  MovieClip,
  Group,
  Root
};

// The kind's name as the scenario driver's tree prints it ("GButton", "GList", ...).
const char* ObjectTypeName(ObjectType type);

// 2D affine transform: (x, y) -> (a*x + c*y + tx, b*x + d*y + ty).
struct Affine {
  double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  Affine operator*(const Affine& o) const;  // this after o
  Affine Inverse() const;
};

// One gear: a child's property following a controller's pages.
struct Gear {
  Controller* controller = nullptr;
  GearDesc desc;
  // Authored values, used on pages the gear does not list.
  Vec2 xy, size;
  double alpha = 1, rotation = 0;
  bool touchable = true;
  std::string text, icon;
  Color color = kWhite;
};

class GObject : public std::enable_shared_from_this<GObject> {
 public:
  GObject();
  virtual ~GObject();
  GObject(const GObject&) = delete;
  GObject& operator=(const GObject&) = delete;

  virtual ObjectType Type() const { return ObjectType::Object; }
  std::uint64_t Id() const { return id_; }

  std::string name;
  std::any data;  // free for the application

  double x() const { return x_; }
  double y() const { return y_; }
  void SetX(double v) { SetXY(v, y_); }
  void SetY(double v) { SetXY(x_, v); }
  virtual void SetXY(double x, double y);
  Vec2 xy() const { return {x_, y_}; }
  double width() const { return width_; }
  double height() const { return height_; }
  void SetWidth(double w) { SetSize(w, height_); }
  void SetHeight(double h) { SetSize(width_, h); }
  void SetSize(double w, double h);
  Vec2 size() const { return {width_, height_}; }
  void Center();  // centres in the parent (or the root)

  double pivotX() const { return pivotX_; }
  double pivotY() const { return pivotY_; }
  bool pivotAsAnchor() const { return pivotAsAnchor_; }
  void SetPivot(double px, double py, bool asAnchor = false);
  double scaleX() const { return scaleX_; }
  double scaleY() const { return scaleY_; }
  void SetScale(double sx, double sy);
  // Sets the scale an animation has reached on its way to `rest` (where it ends). Until the next
  // animation step, what is drawn at the object's pixel size (texts, stretched pictures,
  // shapes) is drawn as made for `rest`, stretched, instead of being made anew at every size;
  // a plain SetScale, or a step without this call, ends it.
  void SetScaleOnTheWay(double sx, double sy, double restX, double restY);
  // The scale this step's animation of the object heads for; false when none does.
  bool ScaleOnTheWay(Vec2& rest) const;
  // Degrees, clockwise on screen, about the pivot.
  double rotation() const { return rotation_; }
  void SetRotation(double degrees);
  // Degrees about the vertical axis through the pivot, drawn in perspective.
  double rotationY() const { return rotationY_; }
  void SetRotationY(double degrees) { rotationY_ = degrees; }
  double focalLength() const { return focalLength_; }
  void SetFocalLength(double f) { focalLength_ = f > 1 ? f : 1; }
  double alpha() const { return alpha_; }
  virtual void SetAlpha(double a);
  bool visible() const { return visible_; }
  virtual void SetVisible(bool v);
  bool touchable() const { return touchable_; }
  void SetTouchable(bool t) { touchable_ = t; }
  // How the object follows its parent's resizing (see RelationX/RelationY); margins are measured
  // on its unscaled rectangle.
  RelationX relationX() const { return relationX_; }
  RelationY relationY() const { return relationY_; }
  void SetRelations(RelationX x, RelationY y) {
    relationX_ = x;
    relationY_ = y;
  }
  // How far the relations have moved the object, and grown it, since it was laid out: positions
  // and sizes authored for the package's own size (a transition's keyframes) are shifted by it.
  Vec2 relationMove() const { return relationMove_; }
  Vec2 relationGrow() const { return relationGrow_; }
  // Visible by its own flag, its display gears and its group.
  bool InternalVisible() const;

  // Text, icon and colour as gears and generic code see them (a text's text, a button's title).
  virtual std::string text() const { return {}; }
  virtual void SetText(const std::string&) {}
  virtual std::string icon() const { return {}; }
  virtual void SetIcon(const std::string&) {}
  virtual Color color() const { return kWhite; }
  virtual void SetColor(Color) {}

  GComponent* parent() const { return parent_; }
  GRoot* root() const;
  bool onStage() const { return root() != nullptr; }
  void RemoveFromParent();
  GGroup* group() const { return group_; }

  // Removes the object from its parent, disposes its children and leaves it disposed.
  virtual void Dispose();
  bool IsDisposed() const { return disposed_; }

  // Geometry in root units (the root's own position and scale not applied).
  Affine LocalToParent() const;
  Affine LocalToGlobalMatrix() const;
  Vec2 LocalToGlobal(Vec2 p) const;
  Vec2 GlobalToLocal(Vec2 p) const;
  // Bounding box of the object's transformed rectangle (rotated objects: the rotated box).
  // Rotation about the vertical axis is a drawing effect and is left out here.
  Rect GetGlobalRect() const;
  // A point of the object's drawn (perspective) picture back to its own units; false when the
  // point lies beyond the turned-away edge. Identity when rotationY is 0.
  bool UnprojectPerspective(Vec2 drawn, Vec2& local) const;

  // The package item the object was made from (components, images, movie clips), or null.
  const PackageItem* packageItem() const { return packageItem_; }
  std::string ResourceURL() const;

  EventListener onClick;
  EventListener onRollOver;
  EventListener onRollOut;
  EventListener onTouchBegin;
  EventListener onTouchEnd;
  EventListener onFocusIn;
  EventListener onFocusOut;

  // Which object the pointer at `local` hits, or null; components look at children first.
  virtual GObject* HitTest(Vec2 local);
  virtual bool Focusable() const { return false; }

  // Virtual handlers, run before the callback lists.
  virtual void OnPointerDown(EventContext&) {}
  virtual void OnPointerUp(EventContext&) {}
  virtual void OnRollOver(EventContext&) {}
  virtual void OnRollOut(EventContext&) {}
  virtual void OnClick(EventContext&) {}
  virtual void OnFocusIn() {}
  virtual void OnFocusOut() {}

  // Tweens of the object's own properties (target = the object, so Dispose or GTween::Kill(obj)
  // ends them). Ease defaults to quad out.
  GTweener* TweenMove(Vec2 end, double duration);
  GTweener* TweenScale(Vec2 end, double duration);
  GTweener* TweenFade(double end, double duration);
  GTweener* TweenRotate(double end, double duration);

  // Per-frame work (movie clips, scrolling); called by GRoot::Advance for registered objects.
  virtual void Tick(double) {}

  // Construction from a package and gears (used by the loader).
  virtual void SetupFromDesc(const ChildDesc& desc);
  void AddGear(Controller* controller, const GearDesc& desc);
  void ApplyGears(Controller* controller);
  const std::vector<Gear>& gears() const { return gears_; }

  int sortingOrder = 0;  // unused by layout; kept for the application's bookkeeping

 protected:
  virtual void HandleSizeChanged() {}
  virtual void HandleXYChanged() {}
  // The parent grew by (dw, dh): moves and resizes by the relations, on every page of the gears.
  void FollowParentResize(double dw, double dh);
  void RegisterTick();
  void UnregisterTick();

  friend class GComponent;
  friend class GGroup;
  friend class UIPackage;
  GComponent* parent_ = nullptr;
  GGroup* group_ = nullptr;
  const PackageItem* packageItem_ = nullptr;
  double x_ = 0, y_ = 0, width_ = 0, height_ = 0;
  double pivotX_ = 0, pivotY_ = 0;
  bool pivotAsAnchor_ = false;
  double scaleX_ = 1, scaleY_ = 1, rotation_ = 0, rotationY_ = 0, focalLength_ = 2000;
  Vec2 restScale_{1, 1};
  unsigned long long restStep_ = 0;  // the animation step of SetScaleOnTheWay + 1; 0 = none
  double alpha_ = 1;
  bool visible_ = true, touchable_ = true;
  RelationX relationX_ = RelationX::None;
  RelationY relationY_ = RelationY::None;
  Vec2 relationMove_{0, 0}, relationGrow_{0, 0};
  bool gearHidden_ = false;
  bool disposed_ = false;
  bool ticking_ = false;
  std::vector<Gear> gears_;

 private:
  std::uint64_t id_;
};

}  // namespace gui
