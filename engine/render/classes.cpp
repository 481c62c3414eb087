/*
 * Calls staticClass on the rendering classes, which for Camera and ContactShadow builds their
 * field info on the first call, then registers the loaders for materials, sprites and meshes.
 */
#include "engine/core/builtin_classes.hpp"
#include "engine/render/contact_shadow.hpp"
#include "engine/render/content_loaders.hpp"
#include "engine/render/room_portals.hpp"
#include "engine/render/sky.hpp"
#include "platform/camera.hpp"
#include "platform/rendering.hpp"

namespace renovo::engine {

void registerRenderingClasses() {
  Renderer::staticClass();
  MeshRenderer::staticClass();
  SpriteRenderer::staticClass();
  Light::staticClass();
  AmbientLight::staticClass();
  Highlight::staticClass();
  Camera::staticClass();
  RoomPortals::staticClass();
  Sky::staticClass();
  ContactShadow::staticClass();
  registerRenderLoaders();
}

}  // namespace renovo::engine
