#include "engine/render/gl/gl_program.hpp"

#include <stdexcept>
#include <vector>

namespace renovo::engine::gl {

namespace {
GLuint compile(GLenum kind, const char* source, const std::string& label) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    std::vector<char> text(static_cast<std::size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, text.data());
    glDeleteShader(s);
    throw std::runtime_error("shader " + label + " does not compile: " + std::string(text.data()));
  }
  return s;
}
}  // namespace

Program::~Program() {
  if (id_) glDeleteProgram(id_);
}

void Program::build(const char* vs, const char* fs, const std::string& label) {
  GLuint v = compile(GL_VERTEX_SHADER, vs, label);
  GLuint f = compile(GL_FRAGMENT_SHADER, fs, label);
  id_ = glCreateProgram();
  glAttachShader(id_, v);
  glAttachShader(id_, f);
  glLinkProgram(id_);
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char text[1024] = {};
    glGetProgramInfoLog(id_, sizeof text, nullptr, text);
    throw std::runtime_error("shader " + label + " does not link: " + std::string(text));
  }
}

// Pictures are stored top row first, so v runs downward in the texture.
// The depth pre-pass computes gl_Position the same way; `invariant` makes both agree to the bit.
const char* const kSurfaceVertex = R"(#version 300 es
invariant gl_Position;
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
// Per instance (or one constant value for a single quad).
layout(location = 3) in mat4 aModel;
layout(location = 7) in mat3 aNormalMat;
// Baked reach of the ambient (x) and of the sun (y); 1 on meshes nothing was baked into.
layout(location = 10) in vec2 aLight;
uniform mat4 uViewProj;
uniform vec2 uTile;
out vec3 vNormal;
out vec2 vUv;
out vec3 vWorld;
out vec2 vLight;
void main() {
  vec4 w = aModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vLight = aLight;
  vNormal = aNormalMat * aNormal;
  vUv = vec2(aUv.x, 1.0 - aUv.y) * uTile;
  gl_Position = uViewProj * w;
}
)";

const char* const kSurfaceFragment = R"(#version 300 es
precision mediump float;
in vec3 vNormal;
in vec2 vUv;
in vec3 vWorld;
in vec2 vLight;
uniform vec4 uColor;
uniform sampler2D uTex;
uniform int uLit;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
uniform vec3 uEmission;
uniform vec4 uHighlight;
uniform vec3 uCameraPos;
uniform float uGloss;
out vec4 outColor;
void main() {
  vec4 base = texture(uTex, vUv) * uColor;
  vec3 rgb = base.rgb;
  if (uLit == 1) {
    vec3 n = normalize(vNormal);
    // The sun's share: facing it and not in a baked shadow; in shadow there is no highlight.
    float d = max(dot(n, -uLightDir), 0.0) * vLight.y;
    float shine = 0.0;
    if (d > 0.0) {
      vec3 h = normalize(normalize(uCameraPos - vWorld) - uLightDir);
      shine = pow(max(dot(n, h), 0.0), 8.0 + uGloss * 56.0) * uGloss * 0.25 * vLight.y;
    }
    rgb = rgb * (uAmbient * vLight.x + uLightColor * d) + uLightColor * shine;
  }
  rgb += uEmission;
  rgb = mix(rgb, uHighlight.rgb, uHighlight.a);
  outColor = vec4(rgb, base.a);
}
)";

const char* const kDepthVertex = R"(#version 300 es
invariant gl_Position;
layout(location = 0) in vec3 aPos;
layout(location = 3) in mat4 aModel;
uniform mat4 uViewProj;
void main() {
  vec4 w = aModel * vec4(aPos, 1.0);
  gl_Position = uViewProj * w;
}
)";

const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

const char* const kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uScreen;
out highp vec2 vUv;
out vec4 vColor;
void main() {
  vUv = vec2(aUv.x, 1.0 - aUv.y);
  vColor = aColor;
  gl_Position = vec4(aPos / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

const char* const kUiFragment = R"(#version 300 es
precision mediump float;
// Full precision: places in the shared text atlas are single pixels of a large picture.
in highp vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;
out vec4 outColor;
void main() { outColor = texture(uTex, vUv) * vColor; }
)";

}  // namespace renovo::engine::gl
