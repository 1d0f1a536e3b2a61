// Vectors and rotations of the 3D scene. Axes: x right, y up, z forward (away from the viewer);
// a positive turn about y swings the forward axis towards +x (the view turns right), a positive
// turn about x tips it down, a positive turn about z rolls the up axis towards -x.
#pragma once

#include <cmath>

namespace engine {

struct Vec3 {
  double x = 0, y = 0, z = 0;
  Vec3 operator+(const Vec3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  Vec3 operator-(const Vec3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  Vec3 operator*(double k) const { return {x * k, y * k, z * k}; }
  Vec3 Scaled(const Vec3& s) const { return {x * s.x, y * s.y, z * s.z}; }
  double Dot(const Vec3& o) const { return x * o.x + y * o.y + z * o.z; }
  Vec3 Cross(const Vec3& o) const {
    return {y * o.z - z * o.y, z * o.x - x * o.z, x * o.y - y * o.x};
  }
  double Length() const { return std::sqrt(Dot(*this)); }
  Vec3 Normalized() const {
    double l = Length();
    return l > 0 ? *this * (1 / l) : Vec3{};
  }
  bool operator==(const Vec3&) const = default;
};

// A unit quaternion. `a * b` turns by b first, then by a.
struct Quat {
  double x = 0, y = 0, z = 0, w = 1;

  static Quat AngleAxis(double degrees, Vec3 axis) {
    axis = axis.Normalized();
    double half = degrees * M_PI / 360.0;
    double s = std::sin(half);
    return {axis.x * s, axis.y * s, axis.z * s, std::cos(half)};
  }
  static Quat Yaw(double degrees) { return AngleAxis(degrees, {0, 1, 0}); }
  static Quat Pitch(double degrees) { return AngleAxis(degrees, {1, 0, 0}); }
  static Quat Roll(double degrees) { return AngleAxis(degrees, {0, 0, 1}); }

  Quat operator*(const Quat& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Quat Inverse() const { return {-x, -y, -z, w}; }
  Vec3 Rotate(const Vec3& v) const {
    Vec3 q{x, y, z};
    Vec3 t = q.Cross(v) * 2;
    return v + t * w + q.Cross(t);
  }
  // The same rotation (q and -q turn alike).
  bool SameAs(const Quat& o, double eps = 1e-9) const {
    double d = std::fabs(x * o.x + y * o.y + z * o.z + w * o.w);
    return d > 1 - eps;
  }
  bool IsIdentity(double eps = 1e-12) const { return SameAs({}, eps); }
};

}  // namespace engine
