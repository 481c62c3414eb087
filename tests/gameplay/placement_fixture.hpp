#pragma once
// The game scene with a room to place things in: a floor whose top is at height 0 and a
// wall whose face stands at z = 2.9 facing the camera (-z). Placeable objects are made
// the way the catalogue templates make them: a trigger-capable collider, a moving body,
// an ObjectMove with its mask, and an Interactable_Item tagged "moveable".
#include <algorithm>
#include <string>
#include <vector>

#include "gameplay/door_placer.hpp"
#include "gameplay/game_scene_fixture.hpp"
#include "gameplay/object_move.hpp"
#include "platform/mesh.hpp"
#include "platform/scene.hpp"

namespace renovo::test {

using gameplay::DoorPlacer;
using gameplay::ObjectMove;

inline constexpr unsigned SurfaceLayer = 0;
inline constexpr int FurnitureLayer = 8;
inline constexpr int SlotLayer = 12;
inline constexpr LayerMask SurfacesOnly{1u << SurfaceLayer};
inline constexpr LayerMask SurfacesAndSlots{(1u << SurfaceLayer) | (1u << SlotLayer)};

struct Placeable {
  bool wallItem = false;
  bool isNew = false;
  int price = 0;
  int layer = FurnitureLayer;
  LayerMask mask = SurfacesOnly;
};

class Placement : public GameScene {
 public:
  void SetUp() override {
    GameScene::SetUp();
    // Two physics steps to a frame, so every frame judges contacts.
    Physics::setFixedStep(1.0f / 120);
    floor = solid("Floor", Vec3(0, -0.05f, 0), Vec3(20, 0.1f, 20), SurfaceLayer);
    wall = solid("Wall", Vec3(0, 1.5f, 3), Vec3(10, 4, 0.2f), SurfaceLayer);
  }

  GameObject* solid(const std::string& name, Vec3 position, Vec3 size, int layer) {
    GameObject* o = make(name);
    o->setLayer(layer);
    o->transform().setPosition(position);
    o->addComponent<BoxCollider>()->setSize(size);
    return o;
  }

  GameObject* placeable(const std::string& name, Vec3 position, const Placeable& p = {}) {
    GameObject* o = make(name);
    o->setTag("moveable");
    o->setLayer(p.layer);
    o->transform().setPosition(position);
    o->addComponent<BoxCollider>()->setSize(Vec3(0.5f));
    o->addComponent<KinematicBody>();
    auto* item = o->addComponent<Interactable_Item>();
    item->isWallItem = p.wallItem;
    item->isNew = p.isNew;
    item->price = p.price;
    o->addComponent<ObjectMove>()->_layerMask = p.mask;
    return o;
  }
  // A box of `size` as the object's first child, with the renderer whose bounds placement reads.
  GameObject* shape(GameObject* parent, Vec3 size) {
    GameObject* s = make(parent->name() + " Shape", parent);
    s->transform().setLocalScale(size);
    auto* r = s->addComponent<MeshRenderer>();
    r->setMesh(Mesh::primitive("box"));
    return s;
  }
  // A door frame with its leaf as first child; the leaf's collider waits, disabled, for
  // the door to be fitted.
  GameObject* doorFrame(const std::string& name, Vec3 position, bool isNew = false) {
    GameObject* d = placeable(name, position, {.wallItem = true, .isNew = isNew, .price = 80, .mask = SurfacesAndSlots});
    d->getComponent<BoxCollider>()->setSize(Vec3(1, 2, 0.1f));
    GameObject* leaf = make(name + " Leaf", d);
    leaf->setTag("door");
    auto* leafCollider = leaf->addComponent<BoxCollider>();
    leafCollider->setSize(Vec3(0.9f, 1.9f, 0.05f));
    leafCollider->setEnabled(false);
    leaf->addComponent<Interactable_Item>();
    return d;
  }
  GameObject* slot(const std::string& name, Vec3 position, Vec3 euler = Vec3(0, 180, 0)) {
    GameObject* s = make(name);
    s->setTag("doorPlace");
    s->setLayer(SlotLayer);
    s->transform().setPosition(position);
    s->transform().setEulerAngles(euler);
    auto* volume = s->addComponent<BoxCollider>();
    volume->setSize(Vec3(1.2f, 2.2f, 0.6f));
    volume->setTrigger(true);
    s->addComponent<DoorPlacer>();
    return s;
  }

  // Picks the object up with the empty hand, as the action button does.
  void pickUp(GameObject* o) {
    hold(Tools::EmptyHand);
    desc(o).Interact_with_Item();
  }
  void lookAt(Vec3 target) { camera->transform().lookAt(target); }
  // The placing ray then meets nothing, so the object stays where a test puts it.
  void lookAtSky() { camera->transform().setEulerAngles(Vec3(-89, 0, 0)); }

  static ObjectMove& mover(GameObject* o) { return *o->getComponent<ObjectMove>(); }
  static bool highlighted(GameObject* o) {
    auto* h = o->getComponent<Highlight>();
    return h && h->isOn();
  }

  // True when `lines` appear one after another somewhere in the log's capture.
  static bool loggedInOrder(const std::vector<std::string>& lines) {
    const auto all = Log::captured();
    return std::search(all.begin(), all.end(), lines.begin(), lines.end()) != all.end();
  }

  GameObject* floor = nullptr;
  GameObject* wall = nullptr;
};

}  // namespace renovo::test
