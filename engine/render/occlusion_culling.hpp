#pragma once
// Skips what nearer large surfaces hide. The frame's largest opaque box-shaped surfaces
// (walls, floors, the house's shell, big plain furniture) are drawn by the CPU into a small
// depth buffer over the screen, each its real faces: a wall with a door hole is three boxes
// round the hole, so the hole stays open. Then each world box the renderer would draw is
// hidden only when, in every texel its screen rectangle touches, an occluder covers the
// whole texel and lies nearer than the box's nearest corner. Everything errs towards
// drawing: a texel counts as covered only when the picture surely is, whatever the window's
// size; a box reaching past the near plane, or an occluder that is not a closed box facing
// out, is never used. Plain data: the renderer fills it, tests read it headless.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/math.hpp"
#include "platform/mesh.hpp"
#include "platform/physics.hpp"

namespace renovo::engine {

class OcclusionCulling {
 public:
  static constexpr int kWidth = 256, kHeight = 144;
  // Offered boxes must be this large (their radius over their distance); of them, those
  // that cover the most texels are drawn first, up to so many of them and so many texels
  // together; a box over fewer texels seldom hides anything.
  static constexpr float kMinSize = 0.05f;
  static constexpr std::size_t kMaxOccluders = 64;
  static constexpr std::size_t kTexelBudget = 4 * kWidth * kHeight;
  static constexpr std::size_t kMinTexels = 24;

  // Starts a frame seen through `viewProjection` (GL clip space) from `eye`.
  void begin(const Mat4& viewProjection, const Vec3& eye);
  // Whether a world box is large enough on the screen to be worth offering.
  bool large(const Bounds& worldBox) const;
  // A surface drawn opaque this frame in all of its triangles, at `model`, its world box
  // `worldBox`; it may become an occluder.
  void offer(const std::shared_ptr<Mesh>& mesh, const Mat4& model, const Bounds& worldBox);
  // Draws the largest offered occluders; hidden() answers from then on.
  void rasterize();
  // Whether nothing inside the world box can show. False before rasterize() and when no
  // occluder was drawn.
  bool hidden(const Bounds& box) const;

  std::size_t occluders() const { return drawn_; }
  // The farthest occluder depth (GL's z over w, -1 near to 1 far) in a texel, counted from
  // the bottom left; above 1 where no occluder covers all of it.
  float depth(int x, int y) const { return depth_[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)]; }

  // Whether the mesh's drawn triangles tile the six faces of its bounds, all facing out: a
  // closed box, so its outline on the screen is the box's, its hull wherever it stands.
  static bool boxShaped(const Mesh& mesh);

 private:
  struct Offer {
    Bounds local;
    Mat4 model;
    float size;
  };
  struct Shape {
    std::weak_ptr<Mesh> mesh;
    std::uint64_t version = 0;
    bool box = false;
  };
  float sizeOf(const Bounds& worldBox) const;
  bool isBox(const std::shared_ptr<Mesh>& mesh);
  // An offered box on the screen: the faces turned to the eye, each as its depth over the
  // texels (z = a x + b y + c), its outline as edges (a x + b y + c >= 0 inside), the texel
  // corners it may cover, and whether it reaches past the near plane.
  struct Occluder {
    struct Plane {
      float a, b, c;
    };
    std::array<Plane, 3> faces;
    std::array<Plane, 21> edges;
    std::size_t nFaces = 0, nEdges = 0;
    int i0 = 0, i1 = 0, j0 = 0, j1 = 0;
    std::size_t texels = 0;
    bool straddles = false;
  };
  // False when the box cannot be used or covers no texel.
  bool prepare(const Offer& offer, Occluder& out) const;
  void fill(const Occluder& o);

  Mat4 viewProj_{1};
  Vec3 eye_{0};
  bool usable_ = false;
  std::size_t drawn_ = 0;
  std::int64_t frames_ = 0;
  std::vector<Offer> offers_;
  std::vector<Occluder> prepared_;
  std::unordered_map<const Mesh*, Shape> shapes_;
  std::vector<float> depth_ = std::vector<float>(static_cast<std::size_t>(kWidth) * kHeight, 2.0f);
  // One row's depths while an occluder is drawn: the farthest and the nearest of the
  // farthest face over each texel.
  std::array<float, kWidth> far_{}, near_{};
};

}  // namespace renovo::engine
