/*
 * Checks that fields marked read-only cannot be written from outside, neither by a script's set
 * command nor by an assignment in a scene file. One table drives both tests, and each row gives
 * the same value in script form and in JSON form. Rows for writable fields take the same path and
 * must succeed, which shows that a refusal comes from the field and not from a badly formed value.
 */
#include <gtest/gtest.h>

#include "ads/applovin_ads_manager.hpp"
#include "app/script/value_text.hpp"
#include "app/script_fixture.hpp"
#include "engine/core/scene_file.hpp"
#include "frontend/menu_handler.hpp"
#include "gameplay/door_handler.hpp"
#include "platform/audio.hpp"

namespace renovo::test {
namespace {

// One field of a game class, written by a script and by a scene file. Its object,
// "Holder", also has an AudioSource for references to find.
struct FieldCase {
  const char* title;
  // A pointer to the function, not to the class table itself, so the class is looked up when a
  // test runs and not while the static table is built.
  const ClassInfo& (*cls)();
  const char* field;
  const char* text;   // as a script writes it
  const char* json;   // as a scene file writes it
  const char* start;  // the value the component starts with, as scripts show it
  bool readOnly;
};

// GoogleTest finds this by name and prints the title for a parameter instead of its raw bytes.
void PrintTo(const FieldCase& c, std::ostream* os) { *os << c.title; }

const FieldCase kFields[] = {
    {"AdsGapTimer", &ads::ApplovinAdsManager::staticClass, "timer", "5", "5", "0", true},
    {"AdsRetries", &ads::ApplovinAdsManager::staticClass, "retryAttempt", "3", "3", "0", true},
    {"AdsRewardedRetries", &ads::ApplovinAdsManager::staticClass, "retryAttemptRewarded", "3", "3", "0", true},
    {"MenuClickSource", &frontend::Menu_Handler::staticClass, "audioSrc", "Holder", R"({"ref": "Holder"})", "none",
     true},
    {"LastClip", &AudioSource::staticClass, "lastClip", "door", R"("door")", "", true},
    {"DoorShut", &gameplay::Door_Handler::staticClass, "isClose", "False", "false", "True", true},
    {"MenuMusicIsWritable", &frontend::Menu_Handler::staticClass, "bgMusic", "Holder", R"({"ref": "Holder"})", "none",
     false},
    {"VolumeIsWritable", &AudioSource::staticClass, "volume", "0.5", "0.5", "1", false},
};

class ReadOnlyFields : public ScriptTest, public ::testing::WithParamInterface<FieldCase> {
 protected:
  const ClassInfo& cls() const { return GetParam().cls(); }
  // The lookup result is dereferenced without a check, so a row must name a field that its class
  // has.
  const FieldInfo& field() const { return *cls().field(GetParam().field); }
  // Gives the value in the script's notation, such as True for a bool or none for an empty
  // reference, so it can be compared with the row's text.
  std::string shown(const Component& c) const { return app::formatValue(field().get(c), &field().type); }
  std::string member() const { return cls().name + "." + GetParam().field; }
};

TEST_P(ReadOnlyFields, AScriptsSetIsRefusedWithTheFieldNamedAndTheValueStays) {
  const FieldCase& c = GetParam();
  world->newEmptyScene("fields");
  GameObject* holder = world->createObject("Holder", *world->activeScene());
  holder->addComponent<AudioSource>();
  // For the AudioSource rows the component is already there and is reused; the other classes are
  // added.
  Component* component = holder->getComponent(cls());
  if (!component) component = holder->addComponent(cls());
  ASSERT_NE(component, nullptr);
  // The starting value is pinned first; otherwise the later check that it stayed the same would
  // prove little.
  ASSERT_EQ(shown(*component), c.start);

  const std::string line = "set Holder " + member() + " " + c.text;
  const app::ScriptResult r = run(line + "\n");
  if (c.readOnly) {
    EXPECT_EQ(r.status, app::ScriptResult::Status::Failed);
    EXPECT_EQ(r.message, "t.play:1: " + line + ": " + member() + " is read-only");
    EXPECT_EQ(shown(*component), c.start);
    // Writing back the value the field already holds is refused as well, so the refusal does not
    // depend on a change.
    EXPECT_FALSE(field().set(*component, field().get(*component))) << "any write through the table is refused";
  } else {
    EXPECT_TRUE(r.passed()) << r.message;
    EXPECT_EQ(shown(*component), c.text);
  }
}

TEST_P(ReadOnlyFields, ASceneFilesAssignmentIsRefusedWithTheFieldNamed) {
  const FieldCase& c = GetParam();
  // Holder gets its AudioSource in each case, and the row's class is added only if it is a
  // different one. The object "Set" then carries the assignment, and a reference in it can point
  // to Holder.
  const std::string own = cls().name == "AudioSource" ? "" : R"(, {"class": ")" + cls().name + R"("})";
  const std::string text = R"({"objects": [{"name": "Holder", "components": [{"class": "AudioSource"})" + own +
                           R"(]}, {"name": "Set", "components": [{"class": ")" + cls().name + R"(", "fields": {")" +
                           c.field + R"(": )" + c.json + "}}]}]}";
  Scene scene("fields", -1);
  if (c.readOnly) {
    try {
      engine::readSceneText(text, "fields.json", scene, world->resources());
      // Reached only if the file loaded, which is a failure for a read-only field.
      ADD_FAILURE() << "loaded: " << text;
    } catch (const engine::SceneFileError& e) {
      EXPECT_EQ(std::string(e.what()), "fields.json: object \"Set\": field \"" + member() + "\" is read-only");
    }
  } else {
    ASSERT_NO_THROW(engine::readSceneText(text, "fields.json", scene, world->resources()));
    // Set is the second object in the text, so it is the last root.
    GameObject* set = scene.roots().back();
    ASSERT_EQ(set->name(), "Set");
    EXPECT_EQ(shown(*set->getComponent(cls())), c.text);
  }
}

// The titles become part of the test names, so they must be unique and use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, ReadOnlyFields, ::testing::ValuesIn(kFields),
                         [](const auto& p) { return std::string(p.param.title); });

}  // namespace
}  // namespace renovo::test
