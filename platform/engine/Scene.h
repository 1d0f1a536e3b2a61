// The small 3D scene the interface stands in: named objects in a tree, each with a transform and
// optionally a camera, a sky or a mesh, plus named resources that build a copy of a prepared
// object tree. Drawing is the toolkit renderer's; this part only holds the scene.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/SceneMath.h"

namespace engine {

// A viewport rectangle as fractions of the window, from its bottom-left corner.
struct ViewRect {
  double x = 0, y = 0, width = 1, height = 1;
  bool operator==(const ViewRect&) const = default;
};

struct Camera {
  bool enabled = true;
  double fieldOfView = 60;  // vertical, degrees
  double nearClip = 0.3;
  double farClip = 1000;
  ViewRect rect;
  int depth = 0;                           // cameras draw in rising depth order
  std::uint32_t background = 0x000000FFu;  // 0xRRGGBBAA, where no sky is drawn
};

// A sky drawn behind everything a camera sees: a vertical gradient, zenith to horizon to nadir.
struct SkyMaterial {
  std::uint32_t zenith = 0x6FB7E8FFu;
  std::uint32_t horizon = 0xDDF1FCFFu;
  std::uint32_t nadir = 0xB9DCC1FFu;
  bool operator==(const SkyMaterial&) const = default;
};

struct Skybox {
  SkyMaterial material;
};

// Triangles in the object's own space, drawn lit by the scene's light when `lit`.
struct Mesh {
  std::vector<Vec3> vertices;
  std::vector<Vec3> normals;  // one per vertex
  std::vector<int> indices;   // three per triangle, clockwise seen from outside
  std::uint32_t color = 0xFFFFFFFFu;
  bool lit = true;

  // A sphere of `radius` around the origin, `rings` bands from pole to pole of `segments` each.
  static Mesh Sphere(double radius, int rings, int segments, std::uint32_t color);
  // A flat rectangle facing -z (towards a camera looking down +z), centred on the origin.
  static Mesh Quad(double width, double height, std::uint32_t color);
};

class SceneObject : public std::enable_shared_from_this<SceneObject> {
 public:
  explicit SceneObject(std::string name) : name(std::move(name)) {}
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;

  std::string name;
  bool active = true;
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale{1, 1, 1};

  std::optional<Camera> camera;
  std::optional<Skybox> skybox;
  std::optional<Mesh> mesh;

  SceneObject* parent() const { return parent_; }
  const std::vector<std::shared_ptr<SceneObject>>& children() const { return children_; }
  // Adds a child keeping its local transform; it leaves its former parent.
  SceneObject& AddChild(std::shared_ptr<SceneObject> child);
  // Makes a child here and returns it.
  SceneObject& CreateChild(const std::string& name);
  // Leaves the parent (the object is freed when nobody else holds it).
  void Destroy();
  // The first object of this name in the subtree below (depth first), or null.
  SceneObject* Find(const std::string& name);
  // Active here and in every ancestor.
  bool ActiveInHierarchy() const;

  // World position of a local point, world rotation, and the world direction of a local vector.
  Vec3 TransformPoint(const Vec3& local) const;
  Vec3 TransformVector(const Vec3& local) const;
  Quat rotation() const;
  Vec3 position() const { return TransformPoint({}); }

 private:
  SceneObject* parent_ = nullptr;
  std::vector<std::shared_ptr<SceneObject>> children_;
};

class Scene {
 public:
  Scene();
  // The current scene (the last made and still alive), or null.
  static Scene* Current();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The invisible top of the tree; scene objects are its descendants.
  SceneObject& root() { return *root_; }
  const SceneObject& root() const { return *root_; }
  SceneObject* Find(const std::string& name) { return root_->Find(name); }

  // Named resources: a factory that builds a fresh object tree.
  void AddResource(const std::string& name, std::function<std::shared_ptr<SceneObject>()> factory);
  // A copy of resource `name` as a child of `parent` (local position 0, scale 1, no rotation),
  // or null when no such resource exists.
  SceneObject* Instantiate(const std::string& name, SceneObject& parent);

  // The direction the light travels (world), and how much of a surface's colour stays in shadow.
  Vec3 lightDirection = Vec3{0.4, -0.6, 1}.Normalized();
  double ambient = 0.35;

  // Where the interface stands: the name of the object whose plane carries it, and its size in
  // scene units per interface unit. Its centre sits on that object's origin; interface y grows
  // downwards, scene y upwards.
  std::string uiObjectName = "Stage";
  double uiScale = 0.01;

  // Cameras that are enabled in active objects, in drawing order.
  std::vector<const SceneObject*> Cameras() const;

 private:
  std::shared_ptr<SceneObject> root_;
  std::map<std::string, std::function<std::shared_ptr<SceneObject>()>> resources_;
};

// The device's orientation sensor. On a desktop nothing reports it; the host turns the attitude
// from keys and the wheel.
struct Gyroscope {
  bool enabled = false;
  Quat attitude = DeviceTurned(0, 0);
  static Gyroscope& Main();

  // The attitude the sensor reports for a device held upright in landscape in front of the
  // eyes, turned `yaw` degrees to the right and tipped `pitch` degrees down from looking ahead:
  // pitch(−90°) × yaw × pitch × roll(180°) in the sensor's frame, whose identity is the device
  // lying flat, screen up.
  static Quat DeviceTurned(double yaw, double pitch) {
    return Quat::Pitch(-90) * Quat::Yaw(yaw) * Quat::Pitch(pitch) * Quat::Roll(180);
  }
};

// Whether a headset runtime draws and tracks the head itself (never, on the desktop).
struct XRSettings {
  static bool isDeviceActive;
};

}  // namespace engine
