#pragma once
// The camera looks along its object's forward (+z) axis with +y up. Screen points are in
// pixels from the bottom left; viewport points run from (0, 0) bottom left to (1, 1) top
// right. In headless mode the screen is a virtual 1280 x 720.
#include "platform/component.hpp"
#include "platform/math.hpp"
#include "platform/physics.hpp"

namespace renovo {

struct Screen {
  static int width();
  static int height();
};

class Camera : public Component {
  RENOVO_COMPONENT(Camera)
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  Color backgroundColor = Color(0.19f, 0.3f, 0.47f, 1);

  // The enabled camera tagged "MainCamera", else the first enabled camera; null if none.
  static Camera* main();

  float aspect() const;
  Ray viewportPointToRay(Vec2 viewportPoint) const;
  Ray screenPointToRay(Vec2 screenPoint) const;
  // x, y as a viewport point; z the distance in front of the camera (negative behind).
  Vec3 worldToViewportPoint(const Vec3& p) const;
  Vec3 worldToScreenPoint(const Vec3& p) const;

  Mat4 viewMatrix() const;
  Mat4 projectionMatrix(float aspectRatio) const;
};

}  // namespace renovo
