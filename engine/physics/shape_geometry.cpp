/*
 * Turns colliders into plain world-space numbers. geometryOf works out the sizes with the world
 * scale applied, poseOf gives the position and rotation, and boundsOf joins the two into an
 * axis-aligned box. The geometry holds no position or rotation, so moving or turning an object
 * changes only its pose. cleanNormal stands apart and works on a bare direction.
 */
#include "engine/physics/shape_geometry.hpp"

#include <algorithm>
#include <cmath>

#include "platform/character_controller.hpp"
#include "platform/game_object.hpp"

namespace renovo::engine {

namespace {

// Bullet needs some thickness; a zero-thick floor still blocks.
constexpr float kMinHalf = 1e-4f;

Vec3 absScale(const Collider& c) { return glm::abs(c.transform().lossyScale()); }

Vec3 halfOf(const Vec3& size, const Vec3& scale) { return glm::max(glm::abs(size) * scale * 0.5f, Vec3(kMinHalf)); }

float maxOther(const Vec3& s, int axis) {
  float m = 0;
  for (int i = 0; i < 3; ++i)
    if (i != axis) m = std::max(m, s[i]);
  return m;
}

// Each matrix column is one of the box's own axes in the world; its absolute value times the half
// size is that axis's reach. A half size of (1, 1, 1) turned 45 degrees about y gives about (1.41,
// 1, 1.41).
Vec3 boxExtents(const Quat& r, const Vec3& half) {
  const glm::mat3 m = glm::mat3_cast(r);
  Vec3 e(0);
  for (int col = 0; col < 3; ++col) e += glm::abs(m[col]) * half[col];
  return e;
}

}  // namespace

ShapeGeometry geometryOf(const Collider& collider) {
  ShapeGeometry g;
  const Vec3 s = absScale(collider);
  if (auto* box = dynamic_cast<const BoxCollider*>(&collider)) {
    g.kind = ShapeGeometry::Kind::Box;
    g.half = halfOf(box->size(), s);
  } else if (auto* sphere = dynamic_cast<const SphereCollider*>(&collider)) {
    g.kind = ShapeGeometry::Kind::Sphere;
    // A sphere cannot be stretched, so the largest scale wins: radius 0.5 at scale (1, 2, 3)
    // becomes 1.5.
    g.radius = std::max(std::abs(sphere->radius()) * std::max({s.x, s.y, s.z}), kMinHalf);
  } else if (auto* capsule = dynamic_cast<const CapsuleCollider*>(&collider)) {
    g.kind = ShapeGeometry::Kind::Capsule;
    g.axis = capsule->direction();
    g.radius = std::max(std::abs(capsule->radius()) * maxOther(s, g.axis), kMinHalf);
    // The height includes both caps, so it is at least the diameter. This keeps the straight part
    // in boundsOf from going negative.
    g.height = std::max(std::abs(capsule->height()) * s[g.axis], 2 * g.radius);
  } else if (auto* cc = dynamic_cast<const CharacterController*>(&collider)) {
    g.kind = ShapeGeometry::Kind::Capsule;
    g.axis = 1;
    g.radius = std::max(std::abs(cc->radius()) * std::max(s.x, s.z), kMinHalf);
    g.height = std::max(std::abs(cc->height()) * s.y, 2 * g.radius);
  } else if (auto* compound = dynamic_cast<const CompoundCollider*>(&collider)) {
    g.kind = ShapeGeometry::Kind::Compound;
    for (const auto& b : compound->boxes()) g.parts.push_back({b.center * s, halfOf(b.size, s)});
  }
  return g;
}

ShapePose poseOf(const Collider& collider) {
  const Transform& t = collider.transform();
  ShapePose p;
  p.position = t.transformPoint(collider.center());
  // A character controller stays upright whatever its object's rotation.
  if (!dynamic_cast<const CharacterController*>(&collider)) p.rotation = t.rotation();
  return p;
}

Bounds boundsOf(const ShapeGeometry& g, const ShapePose& pose) {
  switch (g.kind) {
    case ShapeGeometry::Kind::Box: return {pose.position, boxExtents(pose.rotation, g.half)};
    case ShapeGeometry::Kind::Sphere: return {pose.position, Vec3(g.radius)};
    case ShapeGeometry::Kind::Capsule: {
      Vec3 axis(0);
      axis[g.axis] = 1;
      // The segment between the cap centres, turned; the radius is then added on all sides.
      // Upright with height 2 and radius 0.5, the half extents are (0.5, 1, 0.5).
      const Vec3 along = glm::abs(pose.rotation * axis) * (g.height * 0.5f - g.radius);
      return {pose.position, along + Vec3(g.radius)};
    }
    case ShapeGeometry::Kind::Compound: {
      if (g.parts.empty()) return {pose.position, Vec3(0)};
      Bounds out{pose.position + pose.rotation * g.parts[0].offset, boxExtents(pose.rotation, g.parts[0].half)};
      for (std::size_t i = 1; i < g.parts.size(); ++i)
        out.encapsulate({pose.position + pose.rotation * g.parts[i].offset, boxExtents(pose.rotation, g.parts[i].half)});
      return out;
    }
  }
  return {pose.position, Vec3(0)};
}

Vec3 cleanNormal(const Vec3& n) {
  constexpr float eps = 1e-5f;
  Vec3 out = n;
  // Tiny components go before the length is taken, so (0.000001, 0, -1) ends as exactly (0, 0,
  // -1).
  for (int i = 0; i < 3; ++i)
    if (std::abs(out[i]) < eps) out[i] = 0;
  const float len = glm::length(out);
  // When every component was tiny, the input goes back unchanged instead of being divided by zero.
  if (len == 0) return n;
  out /= len;
  for (int i = 0; i < 3; ++i)
    if (std::abs(std::abs(out[i]) - 1) < eps) {
      Vec3 axis(0);
      axis[i] = out[i] > 0 ? 1.0f : -1.0f;
      return axis;
    }
  return out;
}

}  // namespace renovo::engine
