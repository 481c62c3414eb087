#pragma once
// A world over tests/fixtures/content with the gadget classes, a settings store in memory
// and a silent log, for running small scripts.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "app/gadgets.hpp"
#include "app/script_runner.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/settings.hpp"

namespace renovo::test {

class MemorySettings final : public SettingsStore {
 public:
  int getInt(const std::string& key, int fallback) override {
    auto e = entry(key);
    return e && e->type == SettingEntry::Type::Int ? e->intValue : fallback;
  }
  std::string getString(const std::string& key, const std::string& fallback) override {
    auto e = entry(key);
    return e && e->type == SettingEntry::Type::String ? e->stringValue : fallback;
  }
  void setInt(const std::string& key, int value) override { map_[key] = {key, SettingEntry::Type::Int, value, {}}; }
  void setString(const std::string& key, const std::string& value) override {
    map_[key] = {key, SettingEntry::Type::String, 0, value};
  }
  bool hasKey(const std::string& key) override { return map_.count(key) != 0; }
  void deleteKey(const std::string& key) override { map_.erase(key); }
  std::optional<SettingEntry> entry(const std::string& key) override {
    auto it = map_.find(key);
    if (it == map_.end()) return std::nullopt;
    return it->second;
  }
  std::vector<SettingEntry> entries() override {
    std::vector<SettingEntry> out;
    for (auto& [k, e] : map_) out.push_back(e);
    return out;
  }

 private:
  std::map<std::string, SettingEntry> map_;
};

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
