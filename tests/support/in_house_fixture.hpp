#pragma once
// A world over a content folder of its own, with the desktop's device services for a
// fresh data directory, pumped before each frame's input as the game's session does, and
// a link opener that only records.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "ads/classes.hpp"
#include "device/default_services.hpp"
#include "engine/core/world.hpp"
#include "platform/log.hpp"
#include "platform/services.hpp"
#include "support/build_scenes.hpp"
#include "support/local_ad_service.hpp"
#include "support/log_lines.hpp"
#include "support/network_wait.hpp"

namespace renovo::test {

class RecordingLinks final : public LinkOpener {
 public:
  std::vector<std::string> opened;
  bool open(const std::string& address) override {
    opened.push_back(address);
    return true;
  }
};

class InHouseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::clearCapture();
    ads::registerAdsClasses();
    std::string pattern = "/tmp/renovo-inhouse-test-XXXXXX";
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    root_ = pattern;
    saved_ = Services::current();
  }
  void TearDown() override {
    world.reset();
    services.reset();
    Services::install(saved_);
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }

  DeploymentConfig configFor(const LocalAdService& service) const {
    DeploymentConfig config;
    config.inHouseAdBaseAddress = service.baseAddress();
    config.inHouseAdCaFile = service.caFile();
    config.http.timeout = 2;
    return config;
  }

  std::string dataDir() const { return (root_ / "data").string(); }

  // Device services for `config` and a world whose build scenes hold these objects.
  void open(const DeploymentConfig& config, const std::vector<std::string>& sceneObjects = {"", ""}) {
    world.reset();
    services.reset();
    services = std::make_unique<device::DeviceServices>(dataDir(), config);
    services->install();
    Services::current().links = &links;
    const auto content = root_ / "content";
    writeBuildScenes(content, sceneObjects);
    // The full-screen view's template and its sprite as the game ships them, and a
    // settings asset without values, so the views ask for their default ids.
    for (const char* shipped : {"templates/InHouseFullScreenAdCanvas.json", "sprites/round_button.json"}) {
      std::filesystem::create_directories((content / shipped).parent_path());
      std::filesystem::copy_file(std::filesystem::path(RENOVO_SOURCE_DIR) / "content" / shipped, content / shipped,
                                 std::filesystem::copy_options::overwrite_existing);
    }
    std::filesystem::create_directories(content / "assets");
    std::ofstream(content / "assets" / "VantorSettings.json") << R"({ "object": { "name": "VantorSettings" } })";
    world = std::make_unique<engine::World>(content.string());
    engine::World* w = world.get();
    device::DeviceServices* s = services.get();
    world->addStageHook(engine::Stage::Input, [w, s] { s->advance(w->clock().realTime); });
    ASSERT_TRUE(world->loadSceneNow(0));
  }

  // Frames until `done` holds; false when the real-time bound ran out first.
  bool framesUntil(const std::function<bool()>& done, double bound = 30) {
    return pumpUntil([this] { world->frame(); }, done, bound);
  }
  // Frames until nothing is in flight, then `extra` frames more.
  bool settle(int extra = 2) {
    const bool idle = framesUntil([this] { return services->http.inFlight().empty() && services->images.inFlight().empty(); });
    for (int i = 0; i < extra; ++i) world->frame();
    return idle;
  }

  static bool logged(const std::string& line) {
    const auto all = Log::captured();
    return std::find(all.begin(), all.end(), line) != all.end();
  }
  static std::vector<std::string> loggedStartingWith(const std::string& prefix) { return capturedStartingWith(prefix); }

  RecordingLinks links;
  Services saved_;
  std::filesystem::path root_;
  std::unique_ptr<device::DeviceServices> services;
  std::unique_ptr<engine::World> world;
};

}  // namespace renovo::test
