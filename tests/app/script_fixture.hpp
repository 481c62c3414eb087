#pragma once
// A world over tests/fixtures/content with the gadget classes, a settings store in memory
// and a silent log, for running small scripts.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/gadgets.hpp"
#include "app/script/script_runner.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/settings.hpp"
#include "support/memory_settings.hpp"

namespace renovo::test {

class SilentLog final : public LogSink {
 public:
  void write(std::string_view) override {}
};

class ScriptTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Gadget::staticClass();
    Mover::staticClass();
    Log::setSink(&silent_);
    world = std::make_unique<engine::World>(RENOVO_TEST_DIR "/fixtures/content");
  }
  void TearDown() override {
    world.reset();
    Log::setSink(nullptr);
  }
  app::ScriptResult run(const std::string& text) {
    app::ScriptRunner runner(*world, &settings);
    return runner.runText(text, "t.play");
  }

  MemorySettings settings;
  std::unique_ptr<engine::World> world;

 private:
  SilentLog silent_;
};

}  // namespace renovo::test
