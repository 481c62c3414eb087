#include "engine/render/gl/sky_pass.hpp"

#include "engine/render/sky.hpp"

namespace renovo::engine::gl {

namespace {

// A grid over the screen, its corners from the vertex number, the colour worked out per
// corner: the gradient is smooth enough for the grid, and the software renderer then
// shades each pixel as cheaply as it clears it.
const char* const kSkyVertex = R"(#version 300 es
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uGround;
out vec3 vColor;
const int kCells = 16;  // as below
void main() {
  int cell = gl_VertexID / 6, corner = gl_VertexID % 6;
  vec2 at = vec2(float(cell % kCells), float(cell / kCells));
  at += vec2(corner == 1 || corner == 2 || corner == 4 ? 1.0 : 0.0, corner == 2 || corner == 4 || corner == 5 ? 1.0 : 0.0);
  vec2 p = at / float(kCells) * 2.0 - 1.0;
  vec3 d = normalize(uForward + p.x * uRight + p.y * uUp);
  vColor = d.y >= 0.0 ? mix(uHorizon, uZenith, sqrt(d.y)) : mix(uHorizon, uGround, sqrt(min(-d.y * 6.0, 1.0)));
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* const kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 outColor;
void main() { outColor = vec4(vColor, 1.0); }
)";

constexpr int kCells = 16;  // cells a side, as in the vertex program

}  // namespace

SkyPass::SkyPass() {
  program_.build(kSkyVertex, kSkyFragment, "sky");
  uForward_ = program_.uniform("uForward");
  uRight_ = program_.uniform("uRight");
  uUp_ = program_.uniform("uUp");
  uZenith_ = program_.uniform("uZenith");
  uHorizon_ = program_.uniform("uHorizon");
  uGround_ = program_.uniform("uGround");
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
  state.depthTest(true);
  glDepthFunc(GL_LEQUAL);
  state.depthMask(false);
  state.cullFace(false);
  state.blend(false);
  state.bindVertexArray(vao_);
  glDrawArrays(GL_TRIANGLES, 0, kCells * kCells * 6);
  state.depthMask(true);
}

}  // namespace renovo::engine::gl
