#include "engine/render/occlusion_culling.hpp"

#include <algorithm>
#include <array>
#include <cmath>

namespace renovo::engine {

namespace {

constexpr float kW = static_cast<float>(OcclusionCulling::kWidth);
constexpr float kH = static_cast<float>(OcclusionCulling::kHeight);
// An occluder's outline is shrunk, and a box's rectangle grown, by this share of a texel:
// more than the rasterizer's snapping of corners to its sub-pixel grid at any window size.
constexpr float kInset = 0.05f;
// An occluder's faces are taken as if tilted away by this much of the screen (its depth
// grows by its slope times this), for the same snapping.
constexpr float kSnap = 1e-4f;
// A box is hidden only this much (in GL's depth, -1 to 1) behind the farthest occluder
// depth it meets: the depth buffer's and the arithmetic's rounding.
constexpr float kDepthGap = 1e-5f;
constexpr std::int64_t kSweepFrames = 600;

// Box corners: bit 0 picks the high x, bit 1 the high y, bit 2 the high z.
Vec3 corner(const Bounds& b, int i) {
  const Vec3 lo = b.min(), hi = b.max();
  return {(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
}

// Texel coordinates of a clip-space point: x from 0 to kWidth left to right, y from 0 to
// kHeight bottom to top.
Vec2 toTexels(const Vec4& c) {
  const float w = std::max(c.w, 1e-6f);
  return {(c.x / w + 1) * 0.5f * kW, (c.y / w + 1) * 0.5f * kH};
}

float det3(float a0, float a1, float a2, float b0, float b1, float b2, float c0, float c1, float c2) {
  return a0 * (b1 * c2 - b2 * c1) - a1 * (b0 * c2 - b2 * c0) + a2 * (b0 * c1 - b1 * c0);
}

// The homogeneous plane through three clip-space points.
Vec4 planeThrough(const Vec4& a, const Vec4& b, const Vec4& c) {
  return {det3(a.y, a.z, a.w, b.y, b.z, b.w, c.y, c.z, c.w), -det3(a.x, a.z, a.w, b.x, b.z, b.w, c.x, c.z, c.w),
          det3(a.x, a.y, a.w, b.x, b.y, b.w, c.x, c.y, c.w), -det3(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z)};
}

float cross(const Vec2& o, const Vec2& a, const Vec2& b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

// The convex hull, counter-clockwise, into `out`; `pts` is sorted on the way.
void hull(std::array<Vec2, 20>& pts, std::size_t n, std::array<Vec2, 21>& out, std::size_t& m) {
  std::sort(pts.begin(), pts.begin() + static_cast<std::ptrdiff_t>(n),
            [](const Vec2& a, const Vec2& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  m = 0;
  for (std::size_t i = 0; i < n; ++i) {
    while (m >= 2 && cross(out[m - 2], out[m - 1], pts[i]) <= 0) --m;
    out[m++] = pts[i];
  }
  const std::size_t lower = m + 1;
  for (std::size_t i = n - 1; i-- > 0;) {
    while (m >= lower && cross(out[m - 2], out[m - 1], pts[i]) <= 0) --m;
    out[m++] = pts[i];
  }
  if (m > 0) --m;  // the first point again
}

}  // namespace

bool OcclusionCulling::boxShaped(const Mesh& mesh) {
  const Bounds& b = mesh.bounds();
  const Vec3 lo = b.min(), hi = b.max(), e = b.extents;
  if (!(e.x > 0 && e.y > 0 && e.z > 0) || !std::isfinite(e.x + e.y + e.z + b.center.x + b.center.y + b.center.z))
    return false;
  const float tol = 1e-4f * std::max({e.x, e.y, e.z});
  // Faces: -x, +x, -y, +y, -z, +z.
  std::array<double, 6> area{};
  const std::size_t vertices = mesh.vertices.size();
  for (const Mesh::SubMesh& part : mesh.subMeshes) {
    const std::size_t end = std::size_t{part.firstIndex} + part.indexCount;
    if (end > mesh.indices.size() || part.indexCount % 3 != 0) return false;
    for (std::size_t t = part.firstIndex; t < end; t += 3) {
      std::array<Vec3, 3> p;
      for (std::size_t k = 0; k < 3; ++k) {
        const std::uint32_t v = mesh.indices[t + k];
        if (v >= vertices) return false;
        p[k] = mesh.vertices[v].position;
      }
      int face = -1;
      for (int axis = 0; axis < 3 && face < 0; ++axis)
        for (int high = 0; high < 2 && face < 0; ++high) {
          const float plane = high ? hi[axis] : lo[axis];
          if (std::abs(p[0][axis] - plane) <= tol && std::abs(p[1][axis] - plane) <= tol &&
              std::abs(p[2][axis] - plane) <= tol)
            face = axis * 2 + high;
        }
      if (face < 0) return false;
      // Drawn clockwise seen from the front, so this points out of a face that shows.
      const Vec3 n = glm::cross(p[1] - p[0], p[2] - p[0]);
      const float out = (face & 1 ? 1.0f : -1.0f) * n[face / 2];
      if (!(out > 0)) return false;
      area[static_cast<std::size_t>(face)] += 0.5 * out;
    }
  }
  for (int face = 0; face < 6; ++face) {
    const int axis = face / 2;
    const double whole = 4.0 * e[(axis + 1) % 3] * e[(axis + 2) % 3];
    if (std::abs(area[static_cast<std::size_t>(face)] - whole) > 1e-3 * whole) return false;
  }
  return true;
}

void OcclusionCulling::begin(const Mat4& viewProjection, const Vec3& eye) {
  viewProj_ = viewProjection;
  eye_ = eye;
  offers_.clear();
  drawn_ = 0;
  usable_ = true;
  for (int c = 0; c < 4; ++c)
    for (int r = 0; r < 4; ++r) usable_ = usable_ && std::isfinite(viewProjection[c][r]);
  usable_ = usable_ && std::isfinite(eye.x + eye.y + eye.z);
  if (++frames_ % kSweepFrames == 0) std::erase_if(shapes_, [](const auto& s) { return s.second.mesh.expired(); });
}

bool OcclusionCulling::isBox(const std::shared_ptr<Mesh>& mesh) {
  Shape& s = shapes_[mesh.get()];
  // Another mesh may have been made where a dropped one was.
  const bool same = !s.mesh.owner_before(mesh) && !mesh.owner_before(s.mesh) && !s.mesh.expired();
  if (!same || s.version != mesh->version()) {
    s.mesh = mesh;
    s.version = mesh->version();
    s.box = boxShaped(*mesh);
  }
  return s.box;
}

float OcclusionCulling::sizeOf(const Bounds& worldBox) const {
  const float reach = glm::length(worldBox.extents), away = glm::length(worldBox.center - eye_);
  // Round the eye it fills the view.
  return away > reach ? reach / away : 1e6f;
}

bool OcclusionCulling::large(const Bounds& worldBox) const { return usable_ && sizeOf(worldBox) >= kMinSize; }

void OcclusionCulling::offer(const std::shared_ptr<Mesh>& mesh, const Mat4& model, const Bounds& worldBox) {
  if (!mesh || !large(worldBox) || !isBox(mesh)) return;
  offers_.push_back({mesh->bounds(), model, sizeOf(worldBox)});
}

void OcclusionCulling::rasterize() {
  drawn_ = 0;
  if (!usable_ || offers_.empty()) return;
  prepared_.resize(offers_.size());
  std::size_t n = 0;
  for (const Offer& o : offers_)
    if (prepare(o, prepared_[n]) && prepared_[n].texels >= kMinTexels) ++n;
  if (n == 0) return;
  // The largest on the screen first, as many as the budget allows.
  std::sort(prepared_.begin(), prepared_.begin() + static_cast<std::ptrdiff_t>(n),
            [](const Occluder& a, const Occluder& b) { return a.texels > b.texels; });
  std::fill(depth_.begin(), depth_.end(), 2.0f);
  std::size_t spent = 0;
  for (std::size_t i = 0; i < n && drawn_ < kMaxOccluders && spent < kTexelBudget; ++i) {
    fill(prepared_[i]);
    spent += prepared_[i].texels;
    ++drawn_;
  }
}

bool OcclusionCulling::prepare(const Offer& offer, Occluder& out) const {
  const Mat4& model = offer.model;
  const Bounds& local = offer.local;
  // A mirrored box is drawn inside out: the faces that would hide are the culled ones.
  if (!(glm::determinant(glm::mat3(model)) > 0)) return false;
  std::array<Vec4, 8> clip;
  std::array<Vec3, 8> world;
  bool straddles = false;
  for (int i = 0; i < 8; ++i) {
    world[i] = Vec3(model * Vec4(corner(local, i), 1));
    clip[i] = viewProj_ * Vec4(world[i], 1);
    if (!std::isfinite(clip[i].x + clip[i].y + clip[i].z + clip[i].w)) return false;
    straddles = straddles || clip[i].z + clip[i].w < 0;
  }
  out.straddles = straddles;

  // The faces turned to the eye, each as its depth over the texels.
  out.nFaces = 0;
  const Vec3 centre = Vec3(model * Vec4(local.center, 1));
  for (int axis = 0; axis < 3; ++axis)
    for (int high = 0; high < 2; ++high) {
      const int bit = 1 << axis, u = 1 << ((axis + 1) % 3), v = 1 << ((axis + 2) % 3);
      const int base = high ? bit : 0;
      // Out of the box: from its middle towards the face.
      const Vec3 p0 = world[base], p1 = world[base | u], p2 = world[base | v];
      Vec3 normal = glm::cross(p1 - p0, p2 - p0);
      if (glm::dot(normal, p0 - centre) < 0) normal = -normal;
      if (!(glm::dot(normal, eye_ - p0) > 0)) continue;
      const Vec4 plane = planeThrough(clip[base], clip[base | u], clip[base | v]);
      const float scale = std::abs(plane.x) + std::abs(plane.y) + std::abs(plane.z) + std::abs(plane.w);
      // Seen edge on, or nearly: no depth to speak of.
      if (!(std::abs(plane.z) > 1e-6f * scale)) return false;
      const float a = -plane.x / plane.z, b = -plane.y / plane.z, c = -plane.w / plane.z;
      out.faces[out.nFaces++] = {a * 2 / kW, b * 2 / kH, c - a - b + (std::abs(a) + std::abs(b)) * kSnap};
    }
  // An eye inside the box sees none of it: its faces are all turned away.
  if (out.nFaces == 0) return false;

  // The outline: the corners past the near plane and where the edges cross it.
  std::array<Vec2, 20> pts;
  std::size_t nPts = 0;
  for (int i = 0; i < 8; ++i)
    if (clip[i].z + clip[i].w >= 0) pts[nPts++] = toTexels(clip[i]);
  if (straddles)
    for (int i = 0; i < 8; ++i)
      for (int bit = 1; bit < 8; bit <<= 1) {
        if (i & bit) continue;
        const Vec4 &p = clip[i], &q = clip[i | bit];
        const float dp = p.z + p.w, dq = q.z + q.w;
        if ((dp < 0) != (dq < 0)) pts[nPts++] = toTexels(p + (q - p) * (dp / (dp - dq)));
      }
  if (nPts < 3) return false;
  std::array<Vec2, 21> poly;
  std::size_t nPoly = 0;
  hull(pts, nPts, poly, nPoly);
  if (nPoly < 3) return false;

  // Edges as distances in texels, positive inside.
  Vec2 lo = poly[0], hi = poly[0];
  out.nEdges = nPoly;
  for (std::size_t i = 0; i < nPoly; ++i) {
    const Vec2 p = poly[i], q = poly[(i + 1) % nPoly];
    const Vec2 d = q - p;
    const float len = glm::length(d);
    if (!(len > 0)) return false;
    out.edges[i] = {-d.y / len, d.x / len, (d.y * p.x - d.x * p.y) / len - kInset};
    lo = glm::min(lo, p);
    hi = glm::max(hi, p);
  }
  // Texel corners from i0 to i1 and j0 to j1 may lie inside; texels between them may be covered.
  out.i0 = static_cast<int>(std::ceil(std::clamp(lo.x, 0.0f, kW)));
  out.i1 = static_cast<int>(std::floor(std::clamp(hi.x, 0.0f, kW)));
  out.j0 = static_cast<int>(std::ceil(std::clamp(lo.y, 0.0f, kH)));
  out.j1 = static_cast<int>(std::floor(std::clamp(hi.y, 0.0f, kH)));
  if (out.i1 <= out.i0 || out.j1 <= out.j0) return false;
  out.texels = static_cast<std::size_t>(out.i1 - out.i0) * static_cast<std::size_t>(out.j1 - out.j0);
  return true;
}

void OcclusionCulling::fill(const Occluder& o) {
  // Texel (i, j) spans corners i..i+1 and j..j+1. An affine function is least and most over
  // it at the corners its slopes point to; the depth over the occluder is the largest of
  // its faces' depths, so the texel's farthest depth is the largest of those corners' too.
  auto high = [](float slope) { return slope > 0 ? 1.0f : 0.0f; };
  auto low = [](float slope) { return slope < 0 ? 1.0f : 0.0f; };
  std::array<float, 3> farA{}, farK{}, nearK{};
  for (int j = o.j0; j < o.j1; ++j) {
    const float y = static_cast<float>(j);
    // The texels wholly inside the outline: each edge holds at the texel's corner it is least.
    float from = static_cast<float>(o.i0), to = static_cast<float>(o.i1 - 1);
    for (std::size_t k = 0; k < o.nEdges; ++k) {
      const Occluder::Plane& e = o.edges[k];
      const float rest = e.b * (y + low(e.b)) + e.c + e.a * low(e.a);
      if (e.a > 0) from = std::max(from, -rest / e.a);
      else if (e.a < 0) to = std::min(to, -rest / e.a);
      else if (rest < 0) to = from - 1;
    }
    if (!(from <= to)) continue;
    const int t0 = static_cast<int>(std::ceil(from)), t1 = static_cast<int>(std::floor(to));
    for (std::size_t f = 0; f < o.nFaces; ++f) {
      const Occluder::Plane& p = o.faces[f];
      farA[f] = p.a;
      farK[f] = p.a * high(p.a) + p.b * (y + high(p.b)) + p.c;
      nearK[f] = p.a * low(p.a) + p.b * (y + low(p.b)) + p.c;
    }
    // Face by face over the row, each pass simple enough for the compiler to vectorize.
    float* out = depth_.data() + static_cast<std::size_t>(j) * kWidth;
    float* far = far_.data();
    float* nearest = near_.data();
    for (int i = t0; i <= t1; ++i) far[i] = farA[0] * static_cast<float>(i) + farK[0];
    for (std::size_t f = 1; f < o.nFaces; ++f)
      for (int i = t0; i <= t1; ++i) far[i] = std::max(far[i], farA[f] * static_cast<float>(i) + farK[f]);
    if (o.straddles) {
      // Near the eye some face must lie past the near plane all over the texel, or the
      // rasterizer may cut a hole there.
      for (int i = t0; i <= t1; ++i) nearest[i] = farA[0] * static_cast<float>(i) + nearK[0];
      for (std::size_t f = 1; f < o.nFaces; ++f)
        for (int i = t0; i <= t1; ++i)
          nearest[i] = std::max(nearest[i], farA[f] * static_cast<float>(i) + nearK[f]);
      for (int i = t0; i <= t1; ++i)
        if (nearest[i] < -1) far[i] = 2;
    }
    for (int i = t0; i <= t1; ++i) out[i] = std::min(out[i], far[i]);
  }
}

bool OcclusionCulling::hidden(const Bounds& box) const {
  if (drawn_ == 0) return false;
  float x0 = 0, x1 = 0, y0 = 0, y1 = 0, nearest = 0;
  for (int i = 0; i < 8; ++i) {
    const Vec4 c = viewProj_ * Vec4(corner(box, i), 1);
    // Reaching past the near plane (or behind the eye): its picture there is cut open.
    if (!(c.z + c.w >= 0) || !(c.w > 0)) return false;
    const float x = c.x / c.w, y = c.y / c.w, z = c.z / c.w;
    if (i == 0) x0 = x1 = x, y0 = y1 = y, nearest = z;
    x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    nearest = std::min(nearest, z);
  }
  if (!std::isfinite(x0 + x1 + y0 + y1 + nearest)) return false;
  auto texel = [](float ndc, float size) {
    return static_cast<int>(std::floor(std::clamp((ndc + 1) * 0.5f * size, 0.0f, size - 1)));
  };
  const int tx0 = texel(x0 - 2 * kInset / kW, kW), tx1 = texel(x1 + 2 * kInset / kW, kW);
  const int ty0 = texel(y0 - 2 * kInset / kH, kH), ty1 = texel(y1 + 2 * kInset / kH, kH);
  const float limit = nearest - kDepthGap;
  for (int y = ty0; y <= ty1; ++y) {
    const float* row = depth_.data() + static_cast<std::size_t>(y) * kWidth;
    for (int x = tx0; x <= tx1; ++x)
      if (!(row[x] < limit)) return false;
  }
  return true;
}

}  // namespace renovo::engine
