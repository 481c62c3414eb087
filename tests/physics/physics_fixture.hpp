#pragma once
// Scenes of boxes for the physics tests, with one physics step per frame.
#include <string>
#include <vector>

#include "engine/physics/physics_world.hpp"
#include "platform/character_controller.hpp"
#include "platform/physics.hpp"
#include "support/world_fixture.hpp"

namespace renovo::test {

// Writes "<its object> touches <the other's object>" for each contact step it gets, and
// keeps the colliders it was handed.
class ContactLog : public Component {
  RENOVO_COMPONENT(ContactLog)
  std::vector<Collider*> others;

 protected:
  void onContact(Collider& other) override {
    others.push_back(&other);
    trail().push_back(gameObject().name() + " touches " + other.gameObject().name());
  }
};

inline const ClassInfo& ContactLog::staticClass() {
  static const ClassInfo& info = ClassBuilder<ContactLog>("ContactLog").build();
  return info;
}

class PhysicsTest : public WorldTest {
 protected:
  void SetUp() override {
    WorldTest::SetUp();
    ContactLog::staticClass();
    physics = &engine::PhysicsWorld::of(*world);
    physics->setFixedStep(world->clock().step);
  }

  BoxCollider* box(const std::string& name, Vec3 position, Vec3 size, int layer = 0, Transform* parent = nullptr) {
    GameObject* o = make(name, parent);
    o->setLayer(layer);
    o->transform().setPosition(position);
    auto* c = o->addComponent<BoxCollider>();
    c->setSize(size);
    return c;
  }
  BoxCollider* trigger(const std::string& name, Vec3 position, Vec3 size) {
    BoxCollider* c = box(name, position, size);
    c->setTrigger(true);
    return c;
  }
  // A box that moves as a body and logs its contacts.
  BoxCollider* mover(const std::string& name, Vec3 position, Vec3 size) {
    BoxCollider* c = box(name, position, size);
    c->gameObject().addComponent<KinematicBody>();
    c->gameObject().addComponent<ContactLog>();
    return c;
  }

  bool cast(Vec3 origin, Vec3 direction, float length = 100, LayerMask mask = {}, bool triggers = true) {
    hit = {};
    return Physics::raycast(origin, direction, length, mask, triggers, hit);
  }
  std::string nearest(Vec3 origin, Vec3 direction, float length = 100, LayerMask mask = {}, bool triggers = true) {
    return cast(origin, direction, length, mask, triggers) ? hit.object()->name() : "none";
  }
  static LayerMask without(int layer) { return LayerMask{~(1u << layer)}; }

  engine::PhysicsWorld* physics = nullptr;
  RaycastHit hit;
};

}  // namespace renovo::test
