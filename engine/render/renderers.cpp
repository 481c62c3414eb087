/*
 * Works out world boxes for mesh and sprite renderers, hands out their materials, picks the
 * scene's ambient light and sun, and registers the classes' fields for reflection. A mesh renderer
 * keeps two parallel lists, the materials and a flag per slot telling whether that material is its
 * own copy. The shared setters clear flags, while the non-const getters copy a material the first
 * time and set its flag.
 */
#include <algorithm>

#include "platform/game_object.hpp"
#include "platform/reflection.hpp"
#include "platform/rendering.hpp"

namespace renovo {

namespace {
// The axis-aligned box around all eight transformed corners: after a rotation any corner may be
// the outermost. A box of half-size 1 turned 45 degrees about y reaches about 1.41 along x and z.
Bounds transformBounds(const Bounds& local, const Mat4& m) {
  const Vec3 lo = local.min(), hi = local.max();
  Vec3 outLo(0), outHi(0);
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose low or high per axis: i = 5 takes hi.x, lo.y, hi.z.
    const Vec3 corner((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    const Vec3 w = Vec3(m * Vec4(corner, 1));
    // Seeded from the first corner; starting from zero would stretch every box to the world
    // origin.
    if (i == 0) outLo = outHi = w;
    outLo = glm::min(outLo, w);
    outHi = glm::max(outHi, w);
  }
  return Bounds::fromMinMax(outLo, outHi);
}
}  // namespace

const ClassInfo& Renderer::staticClass() {
  static const ClassInfo& info = ClassBuilder<Renderer>("Renderer").build();
  return info;
}

// ---- MeshRenderer ----

std::shared_ptr<Material> MeshRenderer::sharedMaterial() const { return materials_.empty() ? nullptr : materials_[0]; }

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
  if (materials_.empty()) {
    materials_.push_back(std::move(m));
    owned_.assign(1, false);
  } else {
    materials_[0] = std::move(m);
    // The flags may lag behind the materials in length, so they are brought level before being
    // indexed.
    owned_.resize(materials_.size(), false);
    owned_[0] = false;
  }
}

// With every flag cleared, the next material() or materials() call copies again instead of handing
// out the caller's shared objects for editing.
void MeshRenderer::setSharedMaterials(std::vector<std::shared_ptr<Material>> list) {
  materials_ = std::move(list);
  owned_.assign(materials_.size(), false);
}

// Copies the slot's material on first use and returns that same copy afterwards. Null for a slot
// out of range or empty.
std::shared_ptr<Material> MeshRenderer::instanceOf(std::size_t slot) {
  if (slot >= materials_.size() || !materials_[slot]) return nullptr;
  owned_.resize(materials_.size(), false);
  if (!owned_[slot]) {
    auto copy = std::make_shared<Material>(*materials_[slot]);
    // A reference into the old material, which may be freed once the slot is replaced, so it is
    // used only before that.
    const std::string& n = materials_[slot]->name();
    const std::string suffix = " (Instance)";
    // A copy of a copy keeps one suffix.
    if (n.size() < suffix.size() || n.compare(n.size() - suffix.size(), suffix.size(), suffix) != 0)
      copy->setName(n + suffix);
    materials_[slot] = std::move(copy);
    owned_[slot] = true;
  }
  return materials_[slot];
}

std::shared_ptr<Material> MeshRenderer::material() { return instanceOf(0); }

// The list is returned by value: the materials in it are the renderer's own, but adding or
// swapping entries leaves the slots as they were.
std::vector<std::shared_ptr<Material>> MeshRenderer::materials() {
  for (std::size_t i = 0; i < materials_.size(); ++i) instanceOf(i);
  return materials_;
}

// Submeshes beyond the list share the last material: with 2 materials, submesh 3 gets slot 1.
std::shared_ptr<Material> MeshRenderer::materialForSlot(std::size_t subMesh) const {
  if (materials_.empty()) return nullptr;
  return materials_[std::min(subMesh, materials_.size() - 1)];
}

Bounds MeshRenderer::bounds() const {
  // Without a mesh the box has no size and sits at the object's position.
  if (!mesh_) return {transform().position(), Vec3(0)};
  return transformBounds(mesh_->bounds(), transform().localToWorld());
}

const ClassInfo& MeshRenderer::staticClass() {
  using MatList = std::vector<std::shared_ptr<Material>>;
  // The properties go through the shared accessors, so reading them by reflection makes no copies.
  static const ClassInfo& info =
      ClassBuilder<MeshRenderer>("MeshRenderer")
          .inherit<Renderer>()
          .property<std::shared_ptr<Mesh>>(
              "mesh", [](const MeshRenderer& r) { return r.mesh(); },
              [](MeshRenderer& r, std::shared_ptr<Mesh> m) { r.setMesh(std::move(m)); })
          .property<std::shared_ptr<Material>>(
              "material", [](const MeshRenderer& r) { return r.sharedMaterial(); },
              [](MeshRenderer& r, std::shared_ptr<Material> m) { r.setSharedMaterial(std::move(m)); })
          .property<MatList>(
              "materials", [](const MeshRenderer& r) { return r.sharedMaterials(); },
              [](MeshRenderer& r, MatList list) { r.setSharedMaterials(std::move(list)); })
          .build();
  return info;
}

// ---- SpriteRenderer ----

Vec2 SpriteRenderer::size() const {
  // A 200 pixel wide sprite at 100 pixels per unit is 2 units wide. A density of zero or less
  // counts as 100, which avoids the division by zero.
  if (!sprite) return {0, 0};
  const float ppu = sprite->pixelsPerUnit > 0 ? sprite->pixelsPerUnit : 100;
  return {sprite->width() / ppu, sprite->height() / ppu};
}

Bounds SpriteRenderer::bounds() const {
  const Vec2 s = size();
  // Bounds takes half sizes, hence the 0.5; the box is flat in z until the transform turns it.
  return transformBounds(Bounds{Vec3(0), Vec3(s.x * 0.5f, s.y * 0.5f, 0)}, transform().localToWorld());
}

const ClassInfo& SpriteRenderer::staticClass() {
  static const ClassInfo& info = ClassBuilder<SpriteRenderer>("SpriteRenderer")
                                     .inherit<Renderer>()
                                     .field("sprite", &SpriteRenderer::sprite)
                                     .field("color", &SpriteRenderer::color)
                                     .build();
  return info;
}

// ---- lights ----

Vec3 Light::direction() const { return transform().forward(); }

const ClassInfo& Light::staticClass() {
  static const ClassInfo& info =
      ClassBuilder<Light>("Light").field("color", &Light::color).field("intensity", &Light::intensity).build();
  return info;
}

const ClassInfo& AmbientLight::staticClass() {
  static const ClassInfo& info = ClassBuilder<AmbientLight>("AmbientLight").field("color", &AmbientLight::color).build();
  return info;
}

Color RenderSettings::ambientLight() {
  for (AmbientLight* a : findObjectsOfType<AmbientLight>())
    if (a->enabled()) return a->color;
  // Used when no ambient light is enabled, so the scene is not left without one.
  return Color(0.35f, 0.37f, 0.42f, 1);
}

// The first enabled light in the order the search lists them, or null when there is none.
Light* RenderSettings::sun() {
  for (Light* l : findObjectsOfType<Light>())
    if (l->enabled()) return l;
  return nullptr;
}

// ---- Highlight ----

const ClassInfo& Highlight::staticClass() {
  static const ClassInfo& info = ClassBuilder<Highlight>("Highlight")
                                     .field("color", &Highlight::color)
                                     .field("tint", &Highlight::tint)
                                     .field("outline", &Highlight::outline)
                                     .op("turnOn", &Highlight::turnOn)
                                     .op("turnOff", &Highlight::turnOff)
                                     .op("setOn", &Highlight::setOn)
                                     .build();
  return info;
}

}  // namespace renovo
