/*
 * Picks the form of the surface program for a material on a mesh, and turns that choice into an
 * array index and into preprocessor lines. Highlight and corner light are granted only to lit
 * surfaces, so surfaceVariantFor never yields some of the sixteen indices. The specular functions
 * work out the highlight's falloff on the CPU.
 */
#include "engine/render/surface_variant.hpp"

#include <algorithm>

namespace renovo::engine {

std::size_t SurfaceVariant::index() const {
  return (lit ? 1u : 0u) | (specular ? 2u : 0u) | (textured ? 4u : 0u) | (vertexLight ? 8u : 0u);
}

SurfaceVariant surfaceVariantFor(bool lit, float gloss, bool textured, bool flatFaces) {
  SurfaceVariant v;
  v.lit = lit;
  v.specular = lit && gloss > 0;
  v.textured = textured;
  v.vertexLight = lit && flatFaces;
  return v;
}

std::string surfaceDefines(SurfaceVariant v) {
  std::string out;
  if (v.lit) out += "#define LIT 1\n";
  if (v.specular) out += "#define SPECULAR 1\n";
  if (v.textured) out += "#define TEXTURED 1\n";
  if (v.vertexLight) out += "#define VERTEX_LIGHT 1\n";
  return out;
}

bool facetedMesh(const Mesh& mesh) {
  const auto& v = mesh.vertices;
  const auto& idx = mesh.indices;
  for (std::size_t i = 0; i + 2 < idx.size(); i += 3) {
    // A corner index past the vertices makes the mesh count as not faceted, before any normal is
    // read through it.
    if (idx[i] >= v.size() || idx[i + 1] >= v.size() || idx[i + 2] >= v.size()) return false;
    const Vec3 n = v[idx[i]].normal;
    if (v[idx[i + 1]].normal != n || v[idx[i + 2]].normal != n) return false;
  }
  return true;
}

float specularExponent(float gloss) { return 8 + 56 * gloss; }

float specularSlope(float gloss) { return specularExponent(gloss) / static_cast<float>(1 << kSpecularSquarings); }

float specularFalloff(float cosine, float gloss) {
  // Gloss 0.5 gives exponent 36 and slope 1.125, so a cosine of 0.9 starts from 0.8875. The clamp
  // matters because squaring a negative base would turn it into a highlight.
  float s = std::max(1 - specularSlope(gloss) * (1 - cosine), 0.0f);
  for (int i = 0; i < kSpecularSquarings; ++i) s *= s;
  return s;
}

}  // namespace renovo::engine
