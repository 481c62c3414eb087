/*
 * Two components that tests can drive by name through the reflection tables. Each class declares
 * its members, and its staticClass() pairs text names with pointers to those members, so a new
 * member needs an entry there too before it can be looked up by name. Gadget's operations change
 * its fields or write to the log, which gives a test something to check after a call, while Mover
 * acts by itself in update().
 */
#pragma once
// Test components for the script runner: Gadget has a field of every kind a table can
// hold and operations with each kind of argument; Mover walks at its velocity.
#include <memory>
#include <string>
#include <vector>

#include "platform/log.hpp"
#include "platform/reflection.hpp"
#include "platform/resources.hpp"
#include "platform/time.hpp"

namespace renovo::test {

class Gadget : public Component {
  RENOVO_COMPONENT(Gadget)
  int count = 0;
  float speed = 1;
  bool armed = false;
  std::string label = "gadget";
  Vec2 size{0, 0};
  Vec3 offset{0, 0, 0};
  Color tint;
  Ref<GameObject> target;
  Ref<Gadget> peer;
  std::shared_ptr<DataAsset> data;
  std::vector<Ref<GameObject>> list;
  std::vector<float> weights;

  // Leaves two traces, the field and a log line, so a test can check the call by either one.
  void Arm() {
    armed = true;
    log("Gadget armed");
  }
  void Add(int n) { count += n; }
  void SetSpeed(float s) { speed = s; }
  void SetArmed(bool on) { armed = on; }
  void Say(std::string text) { log(text); }
  void Aim(GameObject* at) { target = at; }
};

// Defined in the header, so it must be inline for several test files to include it. The static
// reference means the table is built at the first call and shared by later ones.
inline const ClassInfo& Gadget::staticClass() {
  static const ClassInfo& info = ClassBuilder<Gadget>("Gadget")
                                     .field("count", &Gadget::count)
                                     .field("speed", &Gadget::speed)
                                     .field("armed", &Gadget::armed)
                                     .field("label", &Gadget::label)
                                     .field("size", &Gadget::size)
                                     .field("offset", &Gadget::offset)
                                     .field("tint", &Gadget::tint)
                                     .field("target", &Gadget::target)
                                     .field("peer", &Gadget::peer)
                                     .field("data", &Gadget::data)
                                     .field("list", &Gadget::list)
                                     .field("weights", &Gadget::weights)
                                     .op("Arm", &Gadget::Arm)
                                     .op("Add", &Gadget::Add)
                                     .op("SetSpeed", &Gadget::SetSpeed)
                                     .op("SetArmed", &Gadget::SetArmed)
                                     .op("Say", &Gadget::Say)
                                     .op("Aim", &Gadget::Aim)
                                     .build();
  return info;
}

class Mover : public Component {
  RENOVO_COMPONENT(Mover)
  Vec3 velocity{0, 0, 0};

 protected:
  // Scaling by the frame's time makes velocity a rate per second: at 2 units a second, a frame of
  // 0.5 seconds moves the object 1 unit.
  void update() override { transform().translate(velocity * static_cast<float>(Time::deltaTime()), true); }
};

inline const ClassInfo& Mover::staticClass() {
  static const ClassInfo& info = ClassBuilder<Mover>("Mover").field("velocity", &Mover::velocity).build();
  return info;
}

}  // namespace renovo::test
