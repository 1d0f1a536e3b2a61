/*
 * Keeps an ordered list of children, where later ones lie on top, along with the controllers and
 * transitions that act on them. The list shares ownership of its children while each child points
 * back through parent_, so the code that adds, removes or destroys keeps both sides in step.
 * ConstructFromItem fills a component from its package description in a fixed order, since gears
 * need controllers and groups need their members. Afterwards, pointer hits travel down the tree
 * from the top child, and resizes and page changes are passed on to the children.
 */
#include "gui/GComponent.h"

#include <algorithm>

#include "engine/Log.h"
#include "gui/GGroup.h"
#include "gui/GList.h"
#include "gui/UIPackage.h"

namespace gui {

GComponent::GComponent() = default;

GComponent::~GComponent() {
  // Children are shared and may outlive the component, so none may keep pointing at it.
  for (auto& c : children_) c->parent_ = nullptr;
}

GObject* GComponent::AddChild(std::shared_ptr<GObject> child) {
  if (!child) return nullptr;
  // With three children, one already here goes to index 2, a new one to index 3.
  return AddChildAt(child, child->parent_ == this ? numChildren() - 1 : numChildren());
}

GObject* GComponent::AddChildAt(std::shared_ptr<GObject> child, int index) {
  if (!child) return nullptr;
  // Walks up from this component: adopting itself or an ancestor would close the parent chain into
  // a loop.
  for (const GObject* p = this; p; p = p->parent_)
    if (p == child.get()) {
      engine::Log::Error("UI: \"" + child->name + "\" cannot be added inside itself");
      return nullptr;
    }
  if (child->parent_ == this) {
    SetChildIndex(child.get(), index);
    return child.get();
  }
  // The by-value shared pointer keeps the child alive while its old parent lets go of it.
  if (child->parent_) child->parent_->RemoveChild(child.get());
  index = std::clamp(index, 0, numChildren());
  child->parent_ = this;
  children_.insert(children_.begin() + index, child);
  return child.get();
}

std::shared_ptr<GObject> GComponent::RemoveChild(GObject* child) {
  int i = GetChildIndex(child);
  if (i < 0) return nullptr;
  return RemoveChildAt(i);
}

std::shared_ptr<GObject> GComponent::RemoveChildAt(int index) {
  if (index < 0 || index >= numChildren()) return nullptr;
  std::shared_ptr<GObject> c = children_[index];
  children_.erase(children_.begin() + index);
  c->parent_ = nullptr;
  return c;
}

void GComponent::RemoveChildren() {
  auto old = std::move(children_);
  children_.clear();
  // The local list holds the children until every parent pointer is cleared; those nobody else
  // owns die on return.
  for (auto& c : old) c->parent_ = nullptr;
}

GObject* GComponent::GetChildAt(int index) const {
  if (index < 0 || index >= numChildren()) return nullptr;
  return children_[index].get();
}

GObject* GComponent::GetChild(std::string_view childName) const {
  for (auto& c : children_)
    if (c->name == childName) return c.get();
  return nullptr;
}

// Each pass looks up the part before the next slash. For "a/b", "a" must itself be a component,
// whereas the last part may be any object.
GObject* GComponent::GetChildByPath(std::string_view path) const {
  const GComponent* at = this;
  GObject* found = nullptr;
  while (true) {
    size_t slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    found = at->GetChild(part);
    if (!found || slash == std::string_view::npos) return found;
    at = dynamic_cast<GComponent*>(found);
    if (!at) return nullptr;
    path = path.substr(slash + 1);
  }
}

int GComponent::GetChildIndex(const GObject* child) const {
  for (int i = 0; i < numChildren(); ++i)
    if (children_[i].get() == child) return i;
  return -1;
}

// The index counts positions after the child is taken out: in A B C, moving A to 1 gives B A C,
// and 2 gives B C A.
void GComponent::SetChildIndex(GObject* child, int index) {
  int old = GetChildIndex(child);
  if (old < 0) return;
  auto keep = children_[old];
  children_.erase(children_.begin() + old);
  index = std::clamp(index, 0, numChildren());
  children_.insert(children_.begin() + index, keep);
}

std::shared_ptr<GObject> GComponent::ChildPtr(const GObject* child) const {
  int i = GetChildIndex(child);
  return i < 0 ? nullptr : children_[i];
}

void GComponent::ReportMissingChild(std::string_view path, bool wrongType) const {
  std::string pkg = packageName(), item = itemName();
  std::string what = pkg.empty() ? "component \"" + name + "\""
                                 : "component \"" + item + "\" of package \"" + pkg + "\"";
  engine::Log::Error("UI: " + what +
                     (wrongType ? " has a child of another kind at \"" : " has no child \"") +
                     std::string(path) + "\"");
}

Controller* GComponent::AddController(const std::string& controllerName,
                                      std::vector<std::string> pages, int selected) {
  // Each controller has its own allocation, so returned pointers stay valid as the vector grows.
  controllers_.push_back(
      std::make_unique<Controller>(this, controllerName, std::move(pages), selected));
  return controllers_.back().get();
}

Controller* GComponent::GetController(std::string_view controllerName) const {
  for (auto& c : controllers_)
    if (c->name() == controllerName) return c.get();
  return nullptr;
}

Controller* GComponent::GetControllerAt(int index) const {
  if (index < 0 || index >= static_cast<int>(controllers_.size())) return nullptr;
  return controllers_[index].get();
}

Transition* GComponent::GetTransition(std::string_view transitionName) const {
  for (auto& t : transitions_)
    if (t->name() == transitionName) return t.get();
  return nullptr;
}

Transition* GComponent::GetTransitionAt(int index) const {
  if (index < 0 || index >= static_cast<int>(transitions_.size())) return nullptr;
  return transitions_[index].get();
}

// Right and bottom edges are outside: at width 100, x 99.5 hits and 100 misses. Without clipping,
// children beyond the rectangle can still be hit.
GObject* GComponent::HitTest(Vec2 local) {
  bool inside = local.x >= 0 && local.y >= 0 && local.x < width_ && local.y < height_;
  if (clip_ && !inside) return nullptr;
  // With a content offset of 50, a touch at x 10 tests the children at x 60.
  Vec2 content{local.x + contentOffset_.x, local.y + contentOffset_.y};
  for (int i = numChildren() - 1; i >= 0; --i) {
    GObject* c = children_[i].get();
    if (!c->InternalVisible() || !c->touchable()) continue;
    Vec2 childLocal = c->LocalToParent().Inverse().Apply(content);
    if (!c->UnprojectPerspective(childLocal, childLocal)) continue;
    if (GObject* hit = c->HitTest(childLocal)) return hit;
  }
  if (opaque_ && inside) return this;
  return nullptr;
}

void GComponent::Dispose() {
  if (disposed_) return;
  // Holds the component, when a shared pointer owns it, until disposal ends.
  auto keep = weak_from_this().lock();
  for (auto& t : transitions_) t->Stop(false, false);
  // Works on a copy so that a child leaving the list during its disposal cannot upset the loop.
  auto kids = children_;
  for (auto& c : kids) c->Dispose();
  GObject::Dispose();
}

Vec2 GComponent::ApplyRelations() {
  Vec2 delta{width_ - relationSize_.x, height_ - relationSize_.y};
  // Stored before the children move, so a nested call sees no change. Going from 100x50 to 120x50
  // passes on (20, 0) once.
  relationSize_ = {width_, height_};
  if (delta.x == 0 && delta.y == 0) return delta;
  auto kids = children_;
  for (auto& c : kids) c->FollowParentResize(delta.x, delta.y);
  return delta;
}

void GComponent::HandleControllerChanged(Controller* controller) {
  applyingController_ = true;
  for (auto& c : children_)
    if (!c->gears().empty()) c->ApplyGears(controller);
  applyingController_ = false;
}

std::string GComponent::packageName() const {
  return packageItem_ && packageItem_->owner ? packageItem_->owner->name() : "";
}
std::string GComponent::itemName() const {
  return packageItem_ ? packageItem_->name() : "";
}

void GComponent::ConstructFromItem(const PackageItem& item, int depth) {
  const ItemDesc& d = *item.desc;
  // Only the address is kept, so the item must outlive the component.
  packageItem_ = &item;
  // A name given beforehand wins over the item's.
  if (name.empty()) name = d.name;
  SetSize(d.size.x, d.size.y);
  opaque_ = d.opaque;
  clip_ = d.overflow != OverflowType::Visible;
  // Controllers come before children because the gears below look them up by name.
  for (const ControllerDesc& c : d.controllers) AddController(c.name, c.pages, c.selected);
  for (const ChildDesc& cd : d.children) {
    std::shared_ptr<GObject> child = UIPackage::CreateChild(item, cd, depth + 1);
    if (!child) continue;
    AddChild(child);
    for (const GearDesc& g : cd.gears)
      if (Controller* ctrl = GetController(g.controller)) child->AddGear(ctrl, g);
  }
  // A second pass, since a group may be listed before its members.
  for (const ChildDesc& cd : d.children) {
    if (cd.type != ChildType::Group) continue;
    auto* group = dynamic_cast<GGroup*>(GetChild(cd.name));
    if (!group) continue;
    for (const std::string& m : cd.members)
      if (GObject* member = GetChild(m)) group->AddMember(member);
  }
  // Brings gears in line with the starting pages before the extension hooks run.
  for (auto& c : controllers_) HandleControllerChanged(c.get());
  for (const TransitionDesc& t : d.transitions)
    transitions_.push_back(std::make_unique<Transition>(this, t));
  ConstructFromExtension(d);
  ConstructExtension();
  // Autoplay comes last, once both hooks have run on the finished tree.
  for (auto& t : transitions_)
    if (t->desc().autoPlay) t->Play(t->desc().autoPlayTimes, 0);
}

}  // namespace gui
