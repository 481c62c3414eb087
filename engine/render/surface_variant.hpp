#pragma once
// Which form of the surface program a draw uses. One program for everything pays, on a
// software renderer, for a picture lookup on surfaces that have none, a highlight on matt
// ones and per-pixel light on flat faces, where the light is the same at every pixel.
// Plain data: the renderer builds one program per variant, tests read the choice headless.
#include <cstddef>
#include <string>

#include "platform/mesh.hpp"

namespace renovo::engine {

struct SurfaceVariant {
  bool lit = false;          // ambient and sun; else colour times picture
  bool specular = false;     // the sun's highlight (lit and glossy)
  bool textured = false;     // samples a picture; else the colour alone
  bool vertexLight = false;  // ambient and sun worked out at the corners (lit flat faces)

  // 0 .. kSurfaceVariantCount - 1, distinct per variant.
  std::size_t index() const;
  bool operator==(const SurfaceVariant&) const = default;
};
inline constexpr std::size_t kSurfaceVariantCount = 16;

// A material's variant on a mesh: `flatFaces` when every triangle's corners share one normal
// (see facetedMesh), where light per corner is light per pixel.
SurfaceVariant surfaceVariantFor(bool lit, float gloss, bool textured, bool flatFaces);

// The preprocessor lines that select a variant in the surface program's source.
std::string surfaceDefines(SurfaceVariant v);

// True when the three corners of every triangle have the same normal.
bool facetedMesh(const Mesh& mesh);

// The highlight's falloff max(n.h, 0)^e, e = 8 + 56 gloss, without pow (a software renderer
// calls the maths library's exp2 and log2 for it): (max(1 - k (1 - n.h), 0))^32 with
// k = e / 32, five squarings, which follows the power to a third of a colour step.
inline constexpr int kSpecularSquarings = 5;
float specularExponent(float gloss);
float specularSlope(float gloss);
// The same falloff on the CPU.
float specularFalloff(float cosine, float gloss);

}  // namespace renovo::engine
