/*
 * Checks how the render scale is read from text and from a settings store. Text that is refused
 * gives an empty optional, while a bad stored value falls back to 1 and logs a line. The store
 * tests work on a real SQLite file and count the captured log lines that name the key.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

#include "device/sqlite_settings_store.hpp"
#include "engine/render/render_scale.hpp"
#include "platform/log.hpp"

namespace renovo::test {
namespace {

namespace fs = std::filesystem;

// Both ends of the range are taken, and the whole text must be the number. NaN needs its own case
// because it compares false with both limits.
TEST(RenderScale, OnlyPlainNumbersFromAQuarterToOneAreTaken) {
  struct Case {
    const char* text;
    std::optional<float> scale;
  } cases[] = {
      {"1", 1.0f},      {"0.5", 0.5f},   {"0.25", 0.25f}, {"0.75", 0.75f}, {"1.0", 1.0f},
      {"0.2", {}},      {"1.01", {}},    {"0", {}},       {"-0.5", {}},    {"2", {}},
      {"", {}},         {"half", {}},    {"0.5x", {}},    {" 0.5", {}},    {"nan", {}},
      {"inf", {}},      {"1e400", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::parseRenderScale(c.text), c.scale) << '"' << c.text << '"';
}

class StoredRenderScale : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::clearCapture();
    // The process id keeps test processes that run side by side off each other's file.
    path = fs::path(::testing::TempDir()) / ("renovo-scale-" + std::to_string(getpid()) + ".sqlite");
    fs::remove(path);
    store = std::make_unique<device::SqliteSettingsStore>(path.string());
  }
  void TearDown() override {
    // Closes the database before its file is deleted.
    store.reset();
    fs::remove(path);
  }
  int linesAbout(const std::string& key) const {
    int n = 0;
    for (const auto& l : Log::captured()) n += l.find(key) != std::string::npos;
    return n;
  }
  fs::path path;
  std::unique_ptr<device::SqliteSettingsStore> store;
};

TEST_F(StoredRenderScale, AGoodValueIsUsedAndNoneMeansFullSize) {
  EXPECT_EQ(engine::storedRenderScale(*store), 1.0f);
  store->setString(engine::kRenderScaleKey, "0.5");
  EXPECT_EQ(engine::storedRenderScale(*store), 0.5f);
  store->setInt(engine::kRenderScaleKey, 1);
  EXPECT_EQ(engine::storedRenderScale(*store), 1.0f);
  EXPECT_EQ(linesAbout(engine::kRenderScaleKey), 0);
}

TEST_F(StoredRenderScale, ABadValueGetsOneLogLineAndFullSize) {
  struct Case {
    bool integer;
    const char* text;
    int number;
  } cases[] = {{false, "0.1", 0}, {false, "big", 0}, {false, "", 0}, {true, "", 2}, {true, "", 0}};
  // The cases share one store, each overwriting the last value. An empty text counts as a bad
  // value, unlike a missing key, which is silent.
  for (const Case& c : cases) {
    Log::clearCapture();
    if (c.integer) store->setInt(engine::kRenderScaleKey, c.number);
    else store->setString(engine::kRenderScaleKey, c.text);
    EXPECT_EQ(engine::storedRenderScale(*store), 1.0f) << c.text << c.number;
    EXPECT_EQ(linesAbout(engine::kRenderScaleKey), 1) << c.text << c.number;
  }
}

}  // namespace
}  // namespace renovo::test
