/*
 * setCamera() only stores the values and raises a version number; use() builds a missing variant,
 * makes it current and sends the values if that program's version is behind. Variants not drawn
 * therefore cost nothing when the camera moves.
 */
#include "engine/render/gl/surface_programs.hpp"

#include <string>

#include <glm/gtc/type_ptr.hpp>

#include "engine/render/gl/gl_state.hpp"

namespace renovo::engine::gl {

namespace {
std::unique_ptr<SurfaceProgram> build(SurfaceVariant v) {
  auto p = std::make_unique<SurfaceProgram>();
  // GLSL wants the version line first, so the variant's defines go between it and the shared
  // source.
  const std::string head = "#version 300 es\n" + surfaceDefines(v);
  p->program.build((head + kSurfaceVertex).c_str(), (head + kSurfaceFragment).c_str(),
                   "surface " + std::to_string(v.index()));
  const Program& g = p->program;
  p->viewProj = g.uniform("uViewProj");
  p->tile = g.uniform("uTile");
  p->color = g.uniform("uColor");
  p->emission = g.uniform("uEmission");
  p->highlight = g.uniform("uHighlight");
  p->lightDir = g.uniform("uLightDir");
  p->lightColor = g.uniform("uLightColor");
  p->ambient = g.uniform("uAmbient");
  p->cameraPos = g.uniform("uCameraPos");
  p->specularSlope = g.uniform("uSpecularSlope");
  p->specularColor = g.uniform("uSpecularColor");
  p->tex = g.uniform("uTex");
  return p;
}
}  // namespace

void SurfacePrograms::setCamera(const SurfaceCamera& camera) {
  camera_ = camera;
  ++cameraVersion_;
}

SurfaceProgram& SurfacePrograms::use(StateCache& state, SurfaceVariant variant) {
  auto& slot = programs_[variant.index()];
  // The slot is filled only after build() returns, so a throw leaves it empty and the next use
  // tries again.
  if (!slot) slot = build(variant);
  SurfaceProgram& p = *slot;
  state.useProgram(p.program.id());
  // A new program starts at 0 and the counter at 1, so its first use always uploads. The program
  // is already current, as glUniform calls require.
  if (p.cameraVersion != cameraVersion_) {
    p.cameraVersion = cameraVersion_;
    const SurfaceCamera& c = camera_;
    glUniformMatrix4fv(p.viewProj, 1, GL_FALSE, glm::value_ptr(c.viewProj));
    // A variant that reads none of these has no location for it.
    if (p.tex >= 0) state.uniform(p.tex, 0);
    if (p.cameraPos >= 0) state.uniform(p.cameraPos, c.eye.x, c.eye.y, c.eye.z);
    if (p.ambient >= 0) state.uniform(p.ambient, c.ambient.x, c.ambient.y, c.ambient.z);
    if (p.lightDir >= 0) state.uniform(p.lightDir, c.lightDir.x, c.lightDir.y, c.lightDir.z);
    if (p.lightColor >= 0) state.uniform(p.lightColor, c.lightColor.x, c.lightColor.y, c.lightColor.z);
  }
  return p;
}

}  // namespace renovo::engine::gl
