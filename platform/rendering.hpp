#pragma once
// What draws in the world: mesh renderers with their materials, sprites, lights and the
// highlight that marks an object. In headless mode all of it is kept as data (materials,
// colours, bounds) and nothing is drawn.
//
// Materials of a renderer: sharedMaterial()/sharedMaterials() are the materials as
// assigned, possibly shared with other renderers. material()/materials() give this
// renderer its own copy first (named "NAME (Instance)") the first time they are asked for
// a slot, so changing what they return changes this renderer only. Assigning through
// setMaterial()/setMaterials() puts the given materials in place as they are.
#include <memory>
#include <string>
#include <vector>

#include "platform/component.hpp"
#include "platform/material.hpp"
#include "platform/mesh.hpp"
#include "platform/physics.hpp"
#include "platform/sprite.hpp"

namespace renovo {

class Renderer : public Component {
  RENOVO_COMPONENT(Renderer)
  // The world axis-aligned box around what it draws, from the object's present pose.
  virtual Bounds bounds() const = 0;
};

class MeshRenderer : public Renderer {
  RENOVO_COMPONENT(MeshRenderer)

  std::shared_ptr<Mesh> mesh() const { return mesh_; }
  void setMesh(std::shared_ptr<Mesh> mesh) { mesh_ = std::move(mesh); }

  // Slot 0.
  std::shared_ptr<Material> sharedMaterial() const;
  void setSharedMaterial(std::shared_ptr<Material> m);
  std::shared_ptr<Material> material();
  void setMaterial(std::shared_ptr<Material> m) { setSharedMaterial(std::move(m)); }

  // One material per sub-mesh slot; a slot past the list's end draws with the last one.
  const std::vector<std::shared_ptr<Material>>& sharedMaterials() const { return materials_; }
  void setSharedMaterials(std::vector<std::shared_ptr<Material>> list);
  std::vector<std::shared_ptr<Material>> materials();
  void setMaterials(std::vector<std::shared_ptr<Material>> list) { setSharedMaterials(std::move(list)); }

  Bounds bounds() const override;
  // The material slot `subMesh` draws with: its own, else the last one; null when none.
  std::shared_ptr<Material> materialForSlot(std::size_t subMesh) const;

 private:
  std::shared_ptr<Material> instanceOf(std::size_t slot);
  std::shared_ptr<Mesh> mesh_;
  std::vector<std::shared_ptr<Material>> materials_;
  std::vector<bool> owned_;  // slot i holds this renderer's own copy
};

// A picture in the world, facing -z of its object (toward a camera looking along +z),
// pixelsPerUnit of the sprite to a metre, tinted by its colour.
class SpriteRenderer : public Renderer {
  RENOVO_COMPONENT(SpriteRenderer)
  std::shared_ptr<Sprite> sprite;
  Color color = Color::white();
  Bounds bounds() const override;
  // Width and height in the object's space.
  Vec2 size() const;
};

// Sunlight: shines along its object's forward (+z) direction.
class Light : public Component {
  RENOVO_COMPONENT(Light)
  Color color = Color(1, 0.96f, 0.9f, 1);
  float intensity = 1;
  Vec3 direction() const;
};

// The light that reaches every surface from all sides; the first enabled one counts.
class AmbientLight : public Component {
  RENOVO_COMPONENT(AmbientLight)
  Color color = Color(0.35f, 0.37f, 0.42f, 1);
};

struct RenderSettings {
  // The first enabled AmbientLight's colour, else a soft grey-blue.
  static Color ambientLight();
  // The first enabled Light in scene order, or null.
  static Light* sun();
};

// Marks an object: while on (enabled), its renderers and those of its children draw with
// an outline and a tint of `color`, visible on any material.
class Highlight : public Component {
  RENOVO_COMPONENT(Highlight)
  Color color = Color(1, 0.25f, 0.1f, 1);
  // How much the tint covers the surface's own colour, 0 to 1.
  float tint = 0.35f;
  // Outline thickness as a share of the object's size.
  float outline = 0.04f;
  bool isOn() const { return enabled(); }
  void setOn(bool on) { setEnabled(on); }
  void turnOn() { setOn(true); }
  void turnOff() { setOn(false); }
};

}  // namespace renovo
