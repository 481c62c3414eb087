#include "engine/render/gl/sky_pass.hpp"

#include "engine/render/sky.hpp"

namespace renovo::engine::gl {

namespace {

// The triangle's corners come from the vertex number; a view ray per corner is exact
// under linear interpolation, and normalized per pixel.
const char* const kSkyVertex = R"(#version 300 es
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vDir;
void main() {
  vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
  vDir = uForward + p.x * uRight + p.y * uUp;
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision highp float;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uSun;
uniform vec3 uSunDir;
in vec3 vDir;
out vec4 outColor;
void main() {
  vec3 d = normalize(vDir);
  vec3 c = d.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(d.y)) : mix(uHorizon, uGround, sqrt(min(-d.y * 6.0, 1.0)));
  float s = max(dot(d, uSunDir), 0.0);
  float s2 = s * s, s8 = s2 * s2 * s2 * s2;
  float disc = smoothstep(0.9994, 0.9997, s);
  c += uSun * (disc + s8 * s8 * 0.3 + s8 * 0.12);
  outColor = vec4(c, 1.0);
}
)";

}  // namespace

SkyPass::SkyPass() {
  program_.build(kSkyVertex, kSkyFragment, "sky");
  uForward_ = program_.uniform("uForward");
  uRight_ = program_.uniform("uRight");
  uUp_ = program_.uniform("uUp");
  uZenith_ = program_.uniform("uZenith");
  uHorizon_ = program_.uniform("uHorizon");
  uGround_ = program_.uniform("uGround");
  uSun_ = program_.uniform("uSun");
  uSunDir_ = program_.uniform("uSunDir");
  // GL ES draws need a vertex array bound even with no attributes.
  glGenVertexArrays(1, &vao_);
}

SkyPass::~SkyPass() { glDeleteVertexArrays(1, &vao_); }

void SkyPass::draw(StateCache& state, const Sky& sky, const View& v) {
  state.useProgram(program_.id());
  const Vec3 r = v.right * (v.tanHalfHeight * v.aspect), u = v.up * v.tanHalfHeight;
  state.uniform(uForward_, v.forward.x, v.forward.y, v.forward.z);
  state.uniform(uRight_, r.x, r.y, r.z);
  state.uniform(uUp_, u.x, u.y, u.z);
  state.uniform(uZenith_, sky.zenith.r, sky.zenith.g, sky.zenith.b);
  state.uniform(uHorizon_, sky.horizon.r, sky.horizon.g, sky.horizon.b);
  state.uniform(uGround_, sky.ground.r, sky.ground.g, sky.ground.b);
  state.uniform(uSun_, sky.sun.r, sky.sun.g, sky.sun.b);
  state.uniform(uSunDir_, v.towardSun.x, v.towardSun.y, v.towardSun.z);
  state.depthTest(true);
  glDepthFunc(GL_LEQUAL);
  state.depthMask(false);
  state.cullFace(false);
  state.blend(false);
  state.bindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  state.depthMask(true);
}

}  // namespace renovo::engine::gl
