/*
 * Loads scenes and templates from files or text and copies object trees, then checks the resulting
 * objects, references and life steps. The fixture opens a world on the test content. The reader
 * resolves references by path inside one file, while instantiation maps references inside the
 * copied tree to the copy. The last tests cover a held background load and the startup hook.
 */
#include <gtest/gtest.h>

#include "engine/core/scene_file.hpp"
#include "platform/audio.hpp"
#include "platform/resources.hpp"
#include "support/world_fixture.hpp"

namespace renovo::test {
namespace {

class SceneFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // Trail and log outlive a single test; leftovers from an earlier one would spoil exact
    // comparisons.
    trail().clear();
    Log::clearCapture();
    // Builds Recorder's class table before a scene file refers to the class by name.
    Recorder::staticClass();
    world = std::make_unique<engine::World>(RENOVO_TEST_DIR "/fixtures/engine");
  }
  std::unique_ptr<engine::World> world;
};

TEST_F(SceneFiles, ASceneLoadsWithPosesHierarchyComponentsAndReferences) {
  ASSERT_TRUE(world->loadSceneNow(0));
  GameObject* player = GameObject::find("Player");
  ASSERT_NE(player, nullptr);
  EXPECT_EQ(player->tag(), "Player");
  EXPECT_EQ(player->layer(), 3);
  EXPECT_EQ(player->transform().position(), Vec3(1, 2, 3));
  EXPECT_EQ(player->transform().eulerAngles(), Vec3(0, -90, 0));
  auto* rec = player->getComponent<Recorder>();
  ASSERT_NE(rec, nullptr);
  EXPECT_EQ(rec->label, "player");
  GameObject* lamp = GameObject::find("Room/Lamp");
  ASSERT_NE(lamp, nullptr);
  EXPECT_EQ(rec->target.get(), lamp) << "a reference names an object of the same file by path";
  EXPECT_FALSE(lamp->activeSelf());
  EXPECT_FALSE(lamp->getComponent<Recorder>()->enabled());
  EXPECT_EQ(lamp->getComponent<Recorder>()->peer.get(), rec) << "a component reference finds the component";
  // Each object wakes and is enabled before the next one, and the parent chair comes before its
  // seat.
  EXPECT_EQ(trail(), (std::vector<std::string>{"player.awake", "player.enable", "chair.awake", "chair.enable",
                                               "seat.awake", "seat.enable"}))
      << "the inactive lamp gets no steps";
}

TEST_F(SceneFiles, InstantiationCopiesTheTreeAndPointsInternalReferencesIntoTheCopy) {
  auto chair = Resources::load<Template>("Chair");
  ASSERT_TRUE(chair);
  world->newEmptyScene();
  GameObject* a = instantiate(*chair);
  GameObject* b = instantiate(*chair, Vec3(3, 0, 0), eulerToQuat({0, 90, 0}));
  EXPECT_EQ(a->name(), "Chair(Clone)");
  EXPECT_EQ(a->tag(), "moveable");
  // Two copies are checked so that a reference leaking from one into the other, or back to the
  // template, shows up. In the list, the seat and the root map to the copy, and the empty third
  // entry stays empty.
  for (GameObject* copy : {a, b}) {
    auto* rec = copy->getComponent<Recorder>();
    GameObject* seat = &copy->transform().child(0)->gameObject();
    EXPECT_EQ(rec->target.get(), seat);
    EXPECT_EQ(rec->peer.get(), seat->getComponent<Recorder>());
    ASSERT_EQ(rec->list.size(), 3u);
    EXPECT_EQ(rec->list[0].get(), seat);
    EXPECT_EQ(rec->list[1].get(), copy);
    EXPECT_FALSE(rec->list[2]);
  }
  // The seat ends up at the root's x of 3 and 0.5 above it, so the given pose reaches the child as
  // well as the root.
  EXPECT_NEAR(b->transform().child(0)->position().x, 3, 1e-5);
  EXPECT_NEAR(b->transform().child(0)->position().y, 0.5, 1e-5);
  EXPECT_EQ(chair->root().getComponent<Recorder>()->target.get(), &chair->root().transform().child(0)->gameObject())
      << "the template itself is untouched";
}

TEST_F(SceneFiles, InstantiatingALiveObjectKeepsReferencesToObjectsOutsideIt) {
  world->newEmptyScene();
  GameObject* outside = world->createObject("outside", *world->activeScene());
  GameObject* original = world->createObject("original", *world->activeScene());
  auto* rec = original->addComponent<Recorder>();
  // One reference leaves the copied tree and must stay as it is; the other points at its own
  // component and must follow into the copy.
  rec->target = outside;
  rec->peer = rec;
  GameObject* copy = instantiate(*original);
  auto* copied = copy->getComponent<Recorder>();
  EXPECT_EQ(copied->target.get(), outside);
  EXPECT_EQ(copied->peer.get(), copied);
}

TEST_F(SceneFiles, ACopyKeepsStateThatOnlyItsClassWrites) {
  world->newEmptyScene();
  GameObject* original = world->createObject("Radio", *world->activeScene());
  auto* source = original->addComponent<AudioSource>();
  // Switched off so that the copy doesn't start the clip itself on waking; its lastClip can then
  // come from copying alone.
  source->playOnAwake = false;
  source->clip = std::make_shared<AudioClip>(1000, 1, std::vector<std::int16_t>(100, 0));
  source->clip->setName("click");
  source->play();
  source->stop();
  ASSERT_EQ(source->lastClip(), "click");
  GameObject* copy = instantiate(*original);
  EXPECT_EQ(copy->getComponent<AudioSource>()->lastClip(), "click") << "read-only, and still copied";
}

TEST_F(SceneFiles, ACopyWakesOnlyOnceItsFieldsAreIn) {
  world->newEmptyScene();
  GameObject* original = world->createObject("original", *world->activeScene());
  // Held inactive while the recorders are set up, so neither wakes with unfinished fields and the
  // second is disabled before its first step.
  original->setActive(false);
  original->addComponent<Recorder>()->label = "copied";
  original->addComponent<Recorder>()->setEnabled(false);
  original->setActive(true);
  trail().clear();
  instantiate(*original);
  EXPECT_EQ(trail(), (std::vector<std::string>{"copied.awake", "copied.enable", "r.awake"}))
      << "the disabled copy wakes but is not enabled";
}

struct BadCase {
  const char* text;
  const char* message;
};

TEST_F(SceneFiles, ErrorsNameTheFileTheObjectAndTheField) {
  // Nested objects are named by path, so B inside A is reported as "A/B".
  const BadCase cases[] = {
      {R"({"objects": [{"name": "A", "components": [{"class": "Recorder", "fields": {"lable": "x"}}]}]})",
       "bad.json: object \"A\": field \"Recorder.lable\" does not exist"},
      {R"({"objects": [{"name": "A", "components": [{"class": "Recorder", "fields": {"label": 3}}]}]})",
       "bad.json: object \"A\": field \"Recorder.label\": expected a string, found number"},
      {R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"class": "Nope"}]}]}]})",
       "bad.json: object \"A/B\": unknown component class \"Nope\""},
      {R"({"objects": [{"name": "A", "components": [{"class": "Recorder", "fields": {"target": {"ref": "Z"}}}]}]})",
       "bad.json: object \"A\": field \"Recorder.target\": no object \"Z\" in this file"},
      {R"({"objects": [{"name": "A", "positon": [0, 0, 0]}]})", "bad.json: object \"A\": unknown key \"positon\""},
      {R"({"objects": [{"name": "A", "layer": 40}]})",
       "bad.json: object \"A\": \"layer\" must be an integer from 0 to 31"},
      {R"({"objects": [{"name": "A", "components": [{"class": "Recorder", "fields": {"updates": 1.5}}]}]})",
       "bad.json: object \"A\": field \"Recorder.updates\": expected an integer, found number"},
      {R"({"objects": [)", "bad.json: not valid JSON"},
  };
  for (const auto& c : cases) {
    Scene scene("bad", -1);
    try {
      engine::readSceneText(c.text, "bad.json", scene, world->resources());
      ADD_FAILURE() << "loaded: " << c.text;
    } catch (const engine::SceneFileError& e) {
      // Compares as many characters as the expected text has, so a message may go on with details,
      // as after "not valid JSON".
      EXPECT_EQ(std::string(e.what()).substr(0, std::string(c.message).size()), c.message) << e.what();
    }
  }
}

TEST_F(SceneFiles, AReferenceTakesTheFirstObjectInFileOrderWithItsPath) {
  struct PathCase {
    const char* title;
    const char* objects;  // after the pointing object; the one meant is tagged "Meant"
    const char* path;
  };
  // The tag marks the object the path has to reach. For "A/B/C" the first A does have a B, but
  // that B holds just D; the search has to back out and go on to the second A. Where two objects
  // fit, as with sibling Bs, the earlier one wins.
  const PathCase cases[] = {
      {"the second of two roots of that name has the child",
       R"({"name": "A"}, {"name": "A", "children": [{"name": "B", "tag": "Meant"}]})", "A/B"},
      {"both have it",
       R"({"name": "A", "children": [{"name": "B", "tag": "Meant"}]}, {"name": "A", "children": [{"name": "B"}]})",
       "A/B"},
      {"a deeper match comes later in the file",
       R"({"name": "A", "children": [{"name": "X"}, {"name": "B", "children": [{"name": "D"}]}]}, {"name": "A", "children": [{"name": "B", "children": [{"name": "C", "tag": "Meant"}]}]})",
       "A/B/C"},
      {"a same-named sibling later", R"({"name": "A", "children": [{"name": "B", "tag": "Meant"}, {"name": "B"}]})",
       "A/B"},
      {"a template instance's own object", R"({"template": "Chair", "tag": "Meant"})", "Chair"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.title);
    const std::string text =
        std::string(
            R"({"objects": [{"name": "P", "components": [{"class": "Recorder", "fields": {"target": {"ref": ")") +
        c.path + R"("}}}]}, )" + c.objects + "]}";
    Scene scene("paths", -1);
    engine::readSceneText(text, "paths.json", scene, world->resources());
    // The pointing object is written first in the text, so it is the first root.
    GameObject* target = scene.roots().front()->getComponent<Recorder>()->target.get();
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->tag(), "Meant");
  }
  Scene scene("paths", -1);
  EXPECT_THROW(
      engine::readSceneText(
          R"({"objects": [{"name": "P", "components": [{"class": "Recorder", "fields": {"target": {"ref": "Chair/Seat"}}}]}, {"template": "Chair"}]})",
          "paths.json", scene, world->resources()),
      engine::SceneFileError)
      << "the inside of an instance has no path";
}

TEST_F(SceneFiles, ABrokenSceneIsLoggedAndTheCurrentSceneStays) {
  ASSERT_TRUE(world->loadSceneNow(0));
  EXPECT_FALSE(world->loadSceneNow(7));
  EXPECT_EQ(Log::captured().back(), "Scene with build index 7 is not in the build list");
  EXPECT_NE(GameObject::find("Player"), nullptr);
}

TEST_F(SceneFiles, BackgroundLoadHoldsActivationAtNinetyPercent) {
  ASSERT_TRUE(world->loadSceneNow(0));
  auto load = world->loadSceneAsync(1);
  load->setAllowActivation(false);
  // Loading proceeds in the background, so frames are run with short pauses until progress reaches
  // 0.9. The 2000 rounds bound the wait if it doesn't get there.
  for (int i = 0; i < 2000 && load->progress() < 0.9f; ++i) {
    world->frame();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_FLOAT_EQ(load->progress(), 0.9f);
  world->runFrames(5);
  EXPECT_FALSE(load->isDone());
  EXPECT_NE(GameObject::find("Player"), nullptr) << "the old scene runs on while activation is held";
  EXPECT_EQ(GameObject::find("Item000"), nullptr);
  trail().clear();
  // After the hold is lifted, a single frame has to finish the swap.
  load->setAllowActivation(true);
  world->frame();
  EXPECT_TRUE(load->isDone());
  EXPECT_FLOAT_EQ(load->progress(), 1.0f);
  EXPECT_EQ(GameObject::find("Player"), nullptr);
  EXPECT_NE(GameObject::find("Item299"), nullptr);
  EXPECT_EQ(world->activeScene()->buildIndex(), 1);
  // The old scene is taken down before the new one wakes, so its player comes first in the trail
  // cleared above.
  EXPECT_EQ(trail().front(), "player.disable");
  EXPECT_EQ(std::count(trail().begin(), trail().end(), "item7.awake"), 1);
}

}  // namespace
}  // namespace renovo::test

namespace renovo::test {
namespace {

TEST_F(SceneFiles, TheStartupHookRunsOnceAfterTheFirstSceneHasLoaded) {
  int runs = 0;
  bool sawPlayer = false;
  // Captures two locals by reference, so they have to outlive the loads that run the hook. Finding
  // Player shows that it runs after the scene's objects exist.
  SceneManager::addStartupHook([&] {
    ++runs;
    sawPlayer = GameObject::find("Player") != nullptr;
  });
  world->newEmptyScene();
  EXPECT_EQ(runs, 0) << "a scene made in code is not a build scene";
  // Loaded twice: the first load runs the hook, the second must not run it again.
  world->loadSceneNow(0);
  world->loadSceneNow(0);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(sawPlayer);
}

}  // namespace
}  // namespace renovo::test
