// A container of children with controllers and transitions; the base of buttons, labels, lists
// and every view made from a package component.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "gui/Controller.h"
#include "gui/GObject.h"
#include "gui/Transition.h"

namespace gui {

class GComponent : public GObject {
 public:
  GComponent();
  ~GComponent() override;
  ObjectType Type() const override { return ObjectType::Component; }

  // Adds on top; a child that is already here is raised to the top.
  GObject* AddChild(std::shared_ptr<GObject> child);
  GObject* AddChildAt(std::shared_ptr<GObject> child, int index);
  std::shared_ptr<GObject> RemoveChild(GObject* child);
  std::shared_ptr<GObject> RemoveChildAt(int index);
  void RemoveChildren();
  GObject* GetChildAt(int index) const;
  GObject* GetChild(std::string_view childName) const;
  // Walks "a/b/c" through nested components; null when any part is missing (no log).
  GObject* GetChildByPath(std::string_view path) const;
  int GetChildIndex(const GObject* child) const;
  void SetChildIndex(GObject* child, int index);
  int numChildren() const { return static_cast<int>(children_.size()); }
  const std::vector<std::shared_ptr<GObject>>& children() const { return children_; }
  std::shared_ptr<GObject> ChildPtr(const GObject* child) const;

  // Typed lookup for screens: a missing or differently typed child is a loud error naming the
  // package, the component and the child, and gives null.
  template <class T>
  T* GetChild(std::string_view path) const {
    GObject* found = GetChildByPath(path);
    T* typed = dynamic_cast<T*>(found);
    if (!typed) ReportMissingChild(path, found != nullptr);
    return typed;
  }

  Controller* AddController(const std::string& controllerName, std::vector<std::string> pages,
                            int selected = 0);
  Controller* GetController(std::string_view controllerName) const;
  Controller* GetControllerAt(int index) const;
  const std::vector<std::unique_ptr<Controller>>& controllers() const { return controllers_; }
  Transition* GetTransition(std::string_view transitionName) const;
  Transition* GetTransitionAt(int index) const;
  const std::vector<std::unique_ptr<Transition>>& transitions() const { return transitions_; }

  // Non-opaque: the empty area lets the pointer through to what is beneath.
  bool opaque() const { return opaque_; }
  void SetOpaque(bool o) { opaque_ = o; }
  // Children are clipped to the component's rectangle.
  bool clipChildren() const { return clip_; }
  void SetClipChildren(bool c) { clip_ = c; }
  // Offset of the children's space (scrolling): a child at content point p shows at p - offset.
  Vec2 contentOffset() const { return contentOffset_; }

  GObject* HitTest(Vec2 local) override;
  void Dispose() override;

  // Called when a controller's page changes: applies the children's gears.
  virtual void HandleControllerChanged(Controller* controller);

  // The package and item the component was built from ("" for code-made ones).
  std::string packageName() const;
  std::string itemName() const;

  // Builds children, controllers and transitions from a component item, then runs
  // ConstructExtension. Used by UIPackage.
  void ConstructFromItem(const PackageItem& item, int depth);

 protected:
  // Runs once the children exist; generated bindings resolve their members here.
  virtual void ConstructExtension() {}
  // Kind-specific set-up after children are built (buttons find "title", progress bars "bar").
  virtual void ConstructFromExtension(const ItemDesc&) {}
  void ReportMissingChild(std::string_view path, bool wrongType) const;
  // Children with relations follow a resize.
  void HandleSizeChanged() override { ApplyRelations(); }
  // Moves and resizes the children by their relations for the change since the last call; gives
  // that change.
  Vec2 ApplyRelations();

  friend class UIPackage;
  friend class GList;
  std::vector<std::shared_ptr<GObject>> children_;
  std::vector<std::unique_ptr<Controller>> controllers_;
  std::vector<std::unique_ptr<Transition>> transitions_;
  bool opaque_ = true;
  bool clip_ = false;
  Vec2 contentOffset_;
  bool applyingController_ = false;
  Vec2 relationSize_;  // the size the children's relations were last applied for
};

}  // namespace gui
