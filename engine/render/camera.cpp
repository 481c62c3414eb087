/*
 * Converts points and rays between world, viewport and screen for a camera, and picks the main
 * camera. Points pass through the view and projection matrices to viewport coordinates from 0 to
 * 1, then are multiplied by the screen size; rays start from the same coordinates. The screen size
 * comes from the current world, so the results depend on which world is current.
 */
#include "platform/camera.hpp"

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/screen.hpp"
#include "platform/game_object.hpp"
#include "platform/reflection.hpp"

namespace renovo {

int Screen::width() {
  auto* s = engine::ScreenState::of(engine::World::current());
  return s ? s->width : 1280;
}

int Screen::height() {
  auto* s = engine::ScreenState::of(engine::World::current());
  return s ? s->height : 720;
}

// The first enabled camera with the tag wins at once; otherwise the first enabled one does. Null
// when none is enabled.
Camera* Camera::main() {
  Camera* first = nullptr;
  for (Camera* c : findObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    if (c->gameObject().compareTag("MainCamera")) return c;
    if (!first) first = c;
  }
  return first;
}

float Camera::aspect() const {
  const int h = Screen::height();
  // A height of zero gives a square aspect instead of a division by zero.
  return h > 0 ? static_cast<float>(Screen::width()) / static_cast<float>(h) : 1.0f;
}

Ray Camera::viewportPointToRay(Vec2 p) const { return viewportRay(transform(), fieldOfView, aspect(), p); }

Ray Camera::screenPointToRay(Vec2 p) const {
  return viewportPointToRay({p.x / static_cast<float>(Screen::width()), p.y / static_cast<float>(Screen::height())});
}

Mat4 Camera::viewMatrix() const {
  // The camera's pose without scale, inverted.
  const Mat4 pose = glm::translate(Mat4(1), transform().position()) * glm::mat4_cast(transform().rotation());
  return glm::inverse(pose);
}

Mat4 Camera::projectionMatrix(float aspectRatio) const {
  // Left-handed, so view z grows in front of the camera; clip depth runs from -1 to 1.
  return glm::perspectiveLH_NO(glm::radians(fieldOfView), aspectRatio, nearClipPlane, farClipPlane);
}

Vec3 Camera::worldToViewportPoint(const Vec3& p) const {
  const Vec4 view = viewMatrix() * Vec4(p, 1);
  const Vec4 clip = projectionMatrix(aspect()) * view;
  // With this projection w equals the view z, so a point in the camera's own plane has no
  // projection and gets the centre. The returned z is the view depth, negative for points behind
  // the camera.
  if (clip.w == 0) return {0.5f, 0.5f, view.z};
  return {(clip.x / clip.w) * 0.5f + 0.5f, (clip.y / clip.w) * 0.5f + 0.5f, view.z};
}

Vec3 Camera::worldToScreenPoint(const Vec3& p) const {
  const Vec3 v = worldToViewportPoint(p);
  return {v.x * static_cast<float>(Screen::width()), v.y * static_cast<float>(Screen::height()), v.z};
}

const ClassInfo& Camera::staticClass() {
  static const ClassInfo& info = ClassBuilder<Camera>("Camera")
                                     .field("fieldOfView", &Camera::fieldOfView)
                                     .field("nearClipPlane", &Camera::nearClipPlane)
                                     .field("farClipPlane", &Camera::farClipPlane)
                                     .field("backgroundColor", &Camera::backgroundColor)
                                     .build();
  return info;
}

}  // namespace renovo
