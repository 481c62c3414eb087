/*
 * Compiles and links GLSL pairs into a Program that owns the GL name, and holds the shader texts
 * themselves. The surface halves are steered by the defines TEXTURED, LIT, VERTEX_LIGHT and
 * SPECULAR, and both halves must get the same set, because it decides which values pass between
 * them. The depth and UI texts are complete as they stand. Building and destroying a built Program
 * both need the GL context current.
 */
#include "engine/render/gl/gl_program.hpp"

#include <stdexcept>
#include <vector>

namespace renovo::engine::gl {

namespace {
// Returns a shader name the caller must delete. The source is read up to its terminating zero, as
// no length is passed.
GLuint compile(GLenum kind, const char* source, const std::string& label) {
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    GLint len = 0;
    glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
    // The length GL reports includes the terminating zero and is 0 when there is no log; one
    // zeroed char then still makes a valid empty string.
    std::vector<char> text(static_cast<std::size_t>(len > 1 ? len : 1));
    glGetShaderInfoLog(s, len, nullptr, text.data());
    // Freed here because the throw drops the last copy of the name.
    glDeleteShader(s);
    throw std::runtime_error("shader " + label + " does not compile: " + std::string(text.data()));
  }
  return s;
}
}  // namespace

// An id of 0 means nothing was built, so such a Program makes no GL call when it goes.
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
  // Deleting an attached shader just marks it; GL keeps it until the program lets go of it, so the
  // program's own deletion frees all three.
  glDeleteShader(v);
  glDeleteShader(f);
  GLint ok = 0;
  glGetProgramiv(id_, GL_LINK_STATUS, &ok);
  if (!ok) {
    char text[1024] = {};
    glGetProgramInfoLog(id_, sizeof text, nullptr, text);
    // id_ stays set after a failed link, so the destructor still deletes the program. A log longer
    // than the buffer is cut, with its terminating zero kept.
    throw std::runtime_error("shader " + label + " does not link: " + std::string(text));
  }
}

// The surface program's two halves, after the version line and a variant's defines (see
// surface_variant.hpp). Pictures are stored top row first, so v runs downward in the texture.
// The depth pre-pass computes gl_Position the same way; `invariant` makes both agree to the bit.
//
// The colour is picture * vMul + vAdd: what is the same at every pixel of a triangle up to
// interpolation (the colour, the emission, a highlight's tint and, on flat faces, ambient and
// sun) is worked out at the corners, which is the same picture, since each of them is linear
// in what the corners pass on.
const char* const kSurfaceVertex = R"(
invariant gl_Position;
#if !defined(TEXTURED) && (defined(VERTEX_LIGHT) || !defined(LIT))
// Nothing left to multiply at a pixel: the colour is mul + add, one value to pass on.
#define ONE_COLOR
#endif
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
uniform vec4 uColor;
uniform vec3 uEmission;
uniform vec4 uHighlight;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uAmbient;
out vec3 vMul;
#ifndef ONE_COLOR
out vec3 vAdd;
#endif
#ifdef TEXTURED
out vec2 vUv;
#endif
#if defined(LIT) && !defined(VERTEX_LIGHT)
out vec2 vLight;
#endif
#if defined(SPECULAR) && defined(VERTEX_LIGHT)
// The same at a triangle's three corners: flat spares the rasterizer its interpolation.
flat out vec3 vNormal;
#elif defined(SPECULAR) || (defined(LIT) && !defined(VERTEX_LIGHT))
out vec3 vNormal;
#endif
#ifdef SPECULAR
out vec3 vWorld;
#endif
#if defined(SPECULAR) && defined(VERTEX_LIGHT)
// The sun's reach where the face turns to it, else 0: the highlight's share.
out float vShine;
#endif
void main() {
  vec4 w = aModel * vec4(aPos, 1.0);
  float keep = 1.0 - uHighlight.a;
  vec3 mul = uColor.rgb * keep;
#ifdef VERTEX_LIGHT
  // One normal for the whole face: unit here, it stays unit between the corners.
  vec3 n = normalize(aNormalMat * aNormal);
  float facing = dot(n, -uLightDir);
  mul *= uAmbient * aLight.x + uLightColor * (max(facing, 0.0) * aLight.y);
#endif
  vec3 add = uEmission * keep + uHighlight.rgb * uHighlight.a;
#ifdef ONE_COLOR
  vMul = mul + add;
#else
  vMul = mul;
  vAdd = add;
#endif
#ifdef TEXTURED
  vUv = vec2(aUv.x, 1.0 - aUv.y) * uTile;
#endif
#if defined(LIT) && !defined(VERTEX_LIGHT)
  vLight = aLight;
#endif
#ifdef SPECULAR
  vWorld = w.xyz;
#endif
#if defined(SPECULAR) && defined(VERTEX_LIGHT)
  vNormal = n;
  vShine = facing > 0.0 ? aLight.y : 0.0;
#elif defined(SPECULAR) || (defined(LIT) && !defined(VERTEX_LIGHT))
  vNormal = aNormalMat * aNormal;
#endif
  gl_Position = uViewProj * w;
}
)";

// SPECULAR needs LIT as well, since the highlight reads uLightDir, which is declared under LIT.
// The highlight falls off linearly from 1 where the normal meets the half vector, is cut at 0,
// then squared five times, which is the 32nd power: slope 2 and a dot of 0.9 give 0.8, then about
// 0.0008. It is added after the picture is multiplied in, so the picture does not tint it. The
// highp marks matter: a uniform declared in both halves must have the same precision or the link
// fails, and the vertex half defaults to highp.
const char* const kSurfaceFragment = R"(
precision mediump float;
#if !defined(TEXTURED) && (defined(VERTEX_LIGHT) || !defined(LIT))
// Nothing left to multiply at a pixel: the colour is mul + add, one value to pass on.
#define ONE_COLOR
#endif
in vec3 vMul;
#ifndef ONE_COLOR
in vec3 vAdd;
#endif
#ifdef TEXTURED
in vec2 vUv;
uniform sampler2D uTex;
#endif
#if defined(LIT) && !defined(VERTEX_LIGHT)
in vec2 vLight;
uniform highp vec3 uAmbient;
#endif
#if defined(SPECULAR) && defined(VERTEX_LIGHT)
flat in vec3 vNormal;
#elif defined(SPECULAR) || (defined(LIT) && !defined(VERTEX_LIGHT))
in vec3 vNormal;
#endif
#ifdef SPECULAR
in vec3 vWorld;
uniform vec3 uCameraPos;
// The falloff's slope (see specularSlope) and the highlight's colour: the sun's colour
// times its strength for the gloss, less a highlight's tint.
uniform float uSpecularSlope;
uniform vec3 uSpecularColor;
#endif
#if defined(SPECULAR) && defined(VERTEX_LIGHT)
in float vShine;
#endif
#if defined(LIT)
// Shared with the vertex half, so of its precision.
uniform highp vec3 uLightDir;
uniform highp vec3 uLightColor;
#endif
uniform highp vec4 uColor;
out vec4 outColor;
void main() {
#ifdef TEXTURED
  vec4 base = texture(uTex, vUv);
#else
  vec4 base = vec4(1.0);
#endif
  vec3 mul = vMul;
#if defined(VERTEX_LIGHT)
  vec3 n = vNormal;
#elif defined(LIT)
  vec3 n = normalize(vNormal);
  // The sun's share: facing it and not in a baked shadow; in shadow there is no highlight.
  float d = max(dot(n, -uLightDir), 0.0) * vLight.y;
  mul *= uAmbient * vLight.x + uLightColor * d;
#endif
#ifdef ONE_COLOR
  vec3 rgb = mul;
#else
  vec3 rgb = base.rgb * mul + vAdd;
#endif
#ifdef SPECULAR
#ifdef VERTEX_LIGHT
  float reach = vShine;
#else
  float reach = d > 0.0 ? vLight.y : 0.0;
#endif
  vec3 h = normalize(normalize(uCameraPos - vWorld) - uLightDir);
  float s = max(1.0 - uSpecularSlope * (1.0 - dot(n, h)), 0.0);
  s *= s;
  s *= s;
  s *= s;
  s *= s;
  s *= s;
  rgb += uSpecularColor * (s * reach);
#endif
  outColor = vec4(rgb, base.a * uColor.a);
}
)";

// The version directive must come first, so it follows the opening parenthesis directly. Locations
// 0 and 3 match the surface program's, so one vertex layout serves both. The position must stay
// the same expression as there, or depths could differ between the passes.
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

// Depth is written without any help from the shader. No colour output is declared, so what would
// land in a colour buffer is undefined and colour writes should be off.
const char* const kDepthFragment = R"(#version 300 es
precision mediump float;
void main() {}
)";

// Maps 0..uScreen to clip space -1..1: on an 800 by 600 screen (400, 300) lands at (0, 0) and (0,
// 0) at the bottom left corner, so y runs upward. The depth is a constant 0.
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

// The vertex colour tints and fades the picture; white at full alpha leaves it unchanged. Mediump
// guarantees about one part in 1024, which is two pixels across a picture 2048 wide.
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
