#pragma once
// Vectors, rotations and colours as the engine's conventions have them:
// +Y up, +Z forward, +X right, metres and degrees; Euler angles apply Z, then X, then Y.
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace renovo {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
  float r = 1, g = 1, b = 1, a = 1;
  constexpr Color() = default;
  constexpr Color(float red, float green, float blue, float alpha = 1) : r(red), g(green), b(blue), a(alpha) {}
  friend constexpr bool operator==(const Color&, const Color&) = default;
  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color green() { return {0, 1, 0, 1}; }
  static constexpr Color red() { return {1, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

// Z, then X, then Y, in degrees.
Quat eulerToQuat(const Vec3& degrees);
// The inverse of eulerToQuat, each angle in (-180, 180].
Vec3 quatToEuler(const Quat& q);

inline Vec3 forwardOf(const Quat& q) { return q * Vec3(0, 0, 1); }
inline Vec3 upOf(const Quat& q) { return q * Vec3(0, 1, 0); }
inline Vec3 rightOf(const Quat& q) { return q * Vec3(1, 0, 0); }

// A set of layers (0..31) as a bit mask.
struct LayerMask {
  unsigned value = 0xFFFFFFFFu;
  constexpr bool contains(int layer) const { return layer >= 0 && layer < 32 && ((value >> layer) & 1u) != 0; }
  friend constexpr bool operator==(const LayerMask&, const LayerMask&) = default;
};

}  // namespace renovo
