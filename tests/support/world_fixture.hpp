#pragma once
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "support/recorder.hpp"

namespace renovo::test {

// A world with no content, an empty live scene and a clean trail and log capture.
class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    trail().clear();
    Log::clearCapture();
    Recorder::staticClass();
    world = std::make_unique<engine::World>(RENOVO_TEST_DIR "/fixtures/content");
    world->newEmptyScene("test");
  }
  void TearDown() override { world.reset(); }

  GameObject* make(const std::string& name, Transform* parent = nullptr) {
    return world->createObject(name, *world->activeScene(), parent);
  }
  Recorder* recorder(GameObject* o, const std::string& label) {
    Recorder::nextLabel() = label;
    auto* r = o->addComponent<Recorder>();
    Recorder::nextLabel() = "r";
    return r;
  }

  std::unique_ptr<engine::World> world;
};

}  // namespace renovo::test
