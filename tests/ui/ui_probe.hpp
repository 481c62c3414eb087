/*
 * Gives the UI tests a component that remembers what was called on it, and a fixture with a world
 * to put it in. Callbacks bound by name reach the probe's operations, which change plain members
 * that a test or a script can then compare. The fixture registers the probe before it builds the
 * world and drops the world again after each test.
 */
#pragma once
// A component whose operations record what bound callbacks did to it.
#include <string>

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/reflection.hpp"

namespace renovo::test {

struct UiProbe : Component {
  RENOVO_COMPONENT(UiProbe)
  int count = 0;
  bool flag = false;
  float number = 0;
  std::string text;
  void Hit() { ++count; }
  void Add(int n) { count += n; }
  void SetFlag(bool on) { flag = on; }
  void SetNumber(float v) { number = v; }
  void SetText(std::string t) { text = std::move(t); }
};

// The function-local static builds the description once; later calls return the same one. A name
// must be listed here to be found by it, as "UiProbe.count" is in a script.
inline const ClassInfo& UiProbe::staticClass() {
  static const ClassInfo& info = ClassBuilder<UiProbe>("UiProbe")
                                     .field("count", &UiProbe::count)
                                     .field("flag", &UiProbe::flag)
                                     .field("text", &UiProbe::text)
                                     .op("Hit", &UiProbe::Hit)
                                     .op("Add", &UiProbe::Add)
                                     .op("SetFlag", &UiProbe::SetFlag)
                                     .op("SetNumber", &UiProbe::SetNumber)
                                     .op("SetText", &UiProbe::SetText)
                                     .build();
  return info;
}

// A world over the render and UI fixture content, with an empty live scene.
class ContentWorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::clearCapture();
    // Called for its side effect of registering the class, ahead of the world whose content may
    // name it.
    UiProbe::staticClass();
    world = std::make_unique<engine::World>(RENOVO_TEST_DIR "/render/content");
    world->newEmptyScene("test");
  }
  void TearDown() override { world.reset(); }
  // Dereferences the active scene, so one must exist; SetUp's empty scene sees to that.
  GameObject* make(const std::string& name, Transform* parent = nullptr) {
    return world->createObject(name, *world->activeScene(), parent);
  }
  // Matches part of a line, and only lines logged since SetUp cleared the capture.
  bool logged(const std::string& part) const {
    for (const auto& l : Log::captured())
      if (l.find(part) != std::string::npos) return true;
    return false;
  }
  std::unique_ptr<engine::World> world;
};

}  // namespace renovo::test
