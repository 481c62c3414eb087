// The studio settings asset: a new one's defaults, the authored values replacing them,
// the one shared asset every reader gets, and the shipped asset's content.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/core/world.hpp"
#include "platform/reflection.hpp"
#include "platform/resources.hpp"
#include "services/classes.hpp"
#include "services/vantor_settings.hpp"

namespace renovo::test {
namespace {

using studio::VantorSettings;

// The authored asset stores its values under these names, so a name or a default that
// drifts breaks every shipped asset.
TEST(VantorSettingsAsset, ANewAssetHasTheTabledDefaults) {
  studio::registerStudioServiceClasses();
  const ClassInfo& cls = VantorSettings::staticClass();
  // Created through reflection with no asset behind it, so its fields hold what the class itself
  // sets.
  auto created = cls.create();
  ASSERT_NE(created, nullptr);
  const std::vector<std::pair<const char*, std::string>> texts = {
      {"AdNet_Android_Interstitial_AdUnitId", "Interstitial_Android"},
      {"AdNet_IOS_Interstitial_AdUnitId", "Interstitial_iOS"},
      {"AdNet_Android_Rewarded_AdUnitId", "Rewarded_Android"},
      {"AdNet_IOS_Rewarded_AdUnitId", "Rewarded_iOS"},
      {"AdNet_Android_Banner_AdUnitId", "Banner_Android"},
      {"AdNet_IOS_Banner_AdUnitId", "Banner_iOS"},
  };
  for (const auto& [name, text] : texts) {
    const FieldInfo* f = cls.field(name);
    ASSERT_NE(f, nullptr) << name;
    const Value v = f->get(*created);
    // as() gives null when the value holds another type, so this also pins the field as a string
    // before it is dereferenced.
    ASSERT_NE(v.as<std::string>(), nullptr) << name;
    EXPECT_EQ(*v.as<std::string>(), text) << name;
  }
  const std::vector<std::pair<const char*, std::int64_t>> ids = {{"InHouse_Ad_Small_Id", 1},
                                                                 {"InHouse_Ad_FullScreen_Id", 2}};
  for (const auto& [name, id] : ids) {
    const FieldInfo* f = cls.field(name);
    ASSERT_NE(f, nullptr) << name;
    const Value v = f->get(*created);
    // The ids must come out of reflection as 64-bit integers, so this pins their type as well as
    // their number.
    ASSERT_NE(v.as<std::int64_t>(), nullptr) << name;
    EXPECT_EQ(*v.as<std::int64_t>(), id) << name;
  }
  // Checks the form of the game ids and not their values: seven characters, all of them digits,
  // and below that the two differ.
  for (const char* name : {"AdNet_iOS_GameId", "AdNet_Android_GameId"}) {
    const FieldInfo* f = cls.field(name);
    ASSERT_NE(f, nullptr) << name;
    const std::string id = *f->get(*created).as<std::string>();
    EXPECT_EQ(id.size(), 7u) << id;
    EXPECT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
  }
  const auto& s = static_cast<const VantorSettings&>(*created);
  EXPECT_NE(s.AdNet_iOS_GameId, s.AdNet_Android_GameId);
  for (const char* picture : {"Notification_Small_Icon", "Notification_Large_Icon", "Loading_Screen_Background_Sprite",
                              "Loading_Screent_Title_Sprite"}) {
    const FieldInfo* f = cls.field(picture);
    ASSERT_NE(f, nullptr) << picture;
    const Value v = f->get(*created);
    const auto* held = v.as<std::shared_ptr<Resource>>();
    // An unset picture may be reported as no value or as an empty resource pointer, and both count
    // as unset.
    EXPECT_TRUE(v.isNone() || (held && !*held)) << picture;
  }
  ASSERT_NE(cls.field("Loading_Hint_Texts"), nullptr);
  EXPECT_TRUE(s.Loading_Hint_Texts.empty());
}

// Gives each test a content folder holding at most one settings asset. The asset has to be written
// before the world is opened on the folder, which write() takes care of.
class VantorSettingsFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    studio::registerStudioServiceClasses();
    // The process id keeps test processes that run at the same time out of each other's folder.
    dir = std::filesystem::temp_directory_path() / ("renovo-vantor-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "assets");
  }
  void TearDown() override {
    // Lets go of the world before its content folder is deleted.
    world.reset();
    std::filesystem::remove_all(dir);
  }
  // The text goes unescaped between the braces of "fields", so it must be valid JSON members, or
  // empty for an asset that sets nothing.
  void write(const std::string& fields) {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // on disk when the world is opened next.
    std::ofstream(dir / "assets" / "VantorSettings.json")
        << R"({ "object": { "name": "VantorSettings", "components": [ { "class": "VantorSettings", "fields": {)"
        << fields << "} } ] } }";
    world = std::make_unique<engine::World>(dir.string());
  }
  std::filesystem::path dir;
  std::unique_ptr<engine::World> world;
};

TEST_F(VantorSettingsFiles, AnAssetWithoutAuthoredValuesKeepsTheDefaults) {
  write("");
  const VantorSettings* s = VantorSettings::In(VantorSettings::LoadAsset());
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->InHouse_Ad_Small_Id, 1);
  EXPECT_EQ(s->InHouse_Ad_FullScreen_Id, 2);
  EXPECT_EQ(s->Loading_Screen_Background_Sprite, nullptr);
  EXPECT_EQ(s->Loading_Screent_Title_Sprite, nullptr);
  EXPECT_TRUE(s->Loading_Hint_Texts.empty());
}

TEST_F(VantorSettingsFiles, AuthoredValuesReplaceTheDefaultsAndEveryReaderGetsTheSameAsset) {
  write(R"("InHouse_Ad_Small_Id": 7, "AdNet_IOS_Banner_AdUnitId": "b", "Loading_Hint_Texts": ["x", "y"])");
  const auto first = VantorSettings::LoadAsset();
  const auto second = VantorSettings::LoadAsset();
  ASSERT_NE(first, nullptr);
  // Compares pointers, not contents: a second load must hand out the same object.
  EXPECT_EQ(first, second);
  EXPECT_EQ(VantorSettings::In(first), VantorSettings::In(second));
  const VantorSettings* s = VantorSettings::In(first);
  // The authored 7 replaces the default 1, while the id next to it was not authored and keeps its
  // 2. Values are merged field by field.
  EXPECT_EQ(s->InHouse_Ad_Small_Id, 7);
  EXPECT_EQ(s->InHouse_Ad_FullScreen_Id, 2);
  EXPECT_EQ(s->AdNet_IOS_Banner_AdUnitId, "b");
  EXPECT_EQ(s->AdNet_Android_Banner_AdUnitId, "Banner_Android");
  EXPECT_EQ(s->Loading_Hint_Texts, (std::vector<std::string>{"x", "y"}));
}

TEST_F(VantorSettingsFiles, NoAssetMeansNoSettings) {
  // Opens the world on the empty assets folder without calling write().
  world = std::make_unique<engine::World>(dir.string());
  EXPECT_EQ(VantorSettings::LoadAsset(), nullptr);
  // In() accepts the null that a failed load returns, so callers can chain the two calls and check
  // once at the end.
  EXPECT_EQ(VantorSettings::In(nullptr), nullptr);
}

TEST(ShippedVantorSettings, HoldsBothLoadingPicturesEnoughHintsAndTheInHouseAdIds) {
  studio::registerStudioServiceClasses();
  // Opens the real content folder, so an edit to the shipped asset can fail this test without any
  // code change.
  engine::World world(RENOVO_SOURCE_DIR "/content");
  const VantorSettings* s = VantorSettings::In(VantorSettings::LoadAsset());
  ASSERT_NE(s, nullptr);
  ASSERT_NE(s->Loading_Screen_Background_Sprite, nullptr);
  ASSERT_NE(s->Loading_Screent_Title_Sprite, nullptr);
  // These are lower limits, a background at least 640 wide and at least eight hints, so the asset
  // can grow freely. The title picture just has to exist.
  EXPECT_GE(s->Loading_Screen_Background_Sprite->width(), 640);
  EXPECT_GE(s->Loading_Hint_Texts.size(), 8u);
  for (const auto& hint : s->Loading_Hint_Texts) EXPECT_FALSE(hint.empty());
  EXPECT_GT(s->InHouse_Ad_Small_Id, 0);
  EXPECT_GT(s->InHouse_Ad_FullScreen_Id, 0);
  // The small and the full-screen ad must not share an id.
  EXPECT_NE(s->InHouse_Ad_Small_Id, s->InHouse_Ad_FullScreen_Id);
}

}  // namespace
}  // namespace renovo::test
