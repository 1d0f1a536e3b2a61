/*
 * Builds sphere and quad meshes and keeps the object tree, where parents own their children
 * through shared pointers and each child holds a plain pointer back. World transforms climb those
 * back pointers to the root, while name and camera searches walk down. A file-wide pointer tracks
 * the current scene: the constructor sets it and the destructor clears it.
 */
#include "engine/Scene.h"

#include <algorithm>

namespace engine {

namespace {
Scene* gCurrent = nullptr;
}

bool XRSettings::isDeviceActive = false;

Gyroscope& Gyroscope::Main() {
  static Gyroscope gyro;
  return gyro;
}

Mesh Mesh::Sphere(double radius, int rings, int segments, std::uint32_t color) {
  Mesh m;
  m.color = color;
  rings = std::max(2, rings);
  segments = std::max(3, segments);
  for (int r = 0; r <= rings; ++r) {
    double theta = M_PI * r / rings;  // from the top pole
    for (int s = 0; s <= segments; ++s) {
      double phi = 2 * M_PI * s / segments;
      Vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      m.normals.push_back(n);
      m.vertices.push_back(n * radius);
    }
  }
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      // Each row has segments + 1 vertices, the last repeating the first at the seam, so c lies
      // one row below a. A pole row collapses to a point, hence the triangle dropped at each pole:
      // 2 rings and 3 segments give 12 vertices and 6 triangles.
      int a = r * (segments + 1) + s, b = a + 1, c = a + segments + 1, d = c + 1;
      if (r > 0) m.indices.insert(m.indices.end(), {a, b, c});
      if (r < rings - 1) m.indices.insert(m.indices.end(), {b, d, c});
    }
  return m;
}

Mesh Mesh::Quad(double width, double height, std::uint32_t color) {
  Mesh m;
  m.color = color;
  m.lit = false;
  double w = width / 2, h = height / 2;
  m.vertices = {{-w, h, 0}, {w, h, 0}, {w, -h, 0}, {-w, -h, 0}};
  m.normals.assign(4, Vec3{0, 0, -1});
  m.indices = {0, 1, 2, 0, 2, 3};
  return m;
}

SceneObject& SceneObject::AddChild(std::shared_ptr<SceneObject> child) {
  // The by-value pointer keeps the child alive while Destroy drops the former parent's share.
  if (child->parent_) child->Destroy();
  child->parent_ = this;
  children_.push_back(child);
  return *child;
}

SceneObject& SceneObject::CreateChild(const std::string& childName) {
  return AddChild(std::make_shared<SceneObject>(childName));
}

void SceneObject::Destroy() {
  if (!parent_) return;
  auto& siblings = parent_->children_;
  auto self = std::find_if(siblings.begin(), siblings.end(),
                           [this](const auto& c) { return c.get() == this; });
  parent_ = nullptr;
  if (self != siblings.end()) siblings.erase(self);  // may free this object: nothing after it
}

SceneObject* SceneObject::Find(const std::string& wanted) {
  for (auto& child : children_) {
    if (child->name == wanted) return child.get();
    if (SceneObject* below = child->Find(wanted)) return below;
  }
  return nullptr;
}

bool SceneObject::ActiveInHierarchy() const {
  for (const SceneObject* o = this; o; o = o->parent_)
    if (!o->active) return false;
  return true;
}

// Scale, then rotation, then offset, repeated for each ancestor: with no rotation, scale 2 and
// position x = 5, local x = 1 becomes 7 in the parent, where TransformVector gives 2.
Vec3 SceneObject::TransformPoint(const Vec3& local) const {
  Vec3 p = localRotation.Rotate(local.Scaled(localScale)) + localPosition;
  return parent_ ? parent_->TransformPoint(p) : p;
}

Vec3 SceneObject::TransformVector(const Vec3& local) const {
  Vec3 v = localRotation.Rotate(local.Scaled(localScale));
  return parent_ ? parent_->TransformVector(v) : v;
}

Quat SceneObject::rotation() const {
  return parent_ ? parent_->rotation() * localRotation : localRotation;
}

Scene::Scene() : root_(std::make_shared<SceneObject>("")) {
  gCurrent = this;
}

Scene::~Scene() {
  // An older scene going away must not clear a newer one's registration.
  if (gCurrent == this) gCurrent = nullptr;
}

Scene* Scene::Current() {
  return gCurrent;
}

void Scene::AddResource(const std::string& name,
                        std::function<std::shared_ptr<SceneObject>()> factory) {
  resources_[name] = std::move(factory);
}

SceneObject* Scene::Instantiate(const std::string& name, SceneObject& parent) {
  auto it = resources_.find(name);
  if (it == resources_.end()) return nullptr;
  std::shared_ptr<SceneObject> copy = it->second();
  if (!copy) return nullptr;
  // The transform the factory gave the top object is discarded; its descendants keep theirs.
  copy->localPosition = {};
  copy->localRotation = {};
  copy->localScale = {1, 1, 1};
  return &parent.AddChild(std::move(copy));
}

std::vector<const SceneObject*> Scene::Cameras() const {
  std::vector<const SceneObject*> out;
  std::vector<const SceneObject*> stack{root_.get()};
  while (!stack.empty()) {
    const SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->active) continue;
    if (o->camera && o->camera->enabled) out.push_back(o);
    // Pushed in reverse so that the first child is popped first; with the stable sort below,
    // cameras of equal depth stay in tree order. Skipping an inactive object also prunes its whole
    // subtree.
    for (auto it = o->children().rbegin(); it != o->children().rend(); ++it)
      stack.push_back(it->get());
  }
  std::stable_sort(out.begin(), out.end(), [](const SceneObject* a, const SceneObject* b) {
    return a->camera->depth < b->camera->depth;
  });
  return out;
}

}  // namespace engine
