// The loading screen: what it shows and when, the hints, and the hand-over to the new
// scene, which waits for both the ten seconds and the background load.
#include <gtest/gtest.h>

#include "frontend/front_fixture.hpp"
#include "platform/reflection.hpp"

namespace renovo::test {

// The slow scene's one component: its resource field makes the background build wait.
class HeldPart : public Component {
  RENOVO_COMPONENT(HeldPart)
  std::shared_ptr<HeldResource> part;
};

// The class info is built on the first call and shared by later ones. Registering the field under
// the name "part" is what lets content fill it by name.
const ClassInfo& HeldPart::staticClass() {
  static const ClassInfo& info = ClassBuilder<HeldPart>("HeldPart").field("part", &HeldPart::part).build();
  return info;
}

namespace {

// This scene cannot finish building until releaseHeldLoad() is called or the held loader's
// sixty-second limit runs out.
constexpr int kSlowScene = 2;

class LoadingScreen : public FrontTest {
 protected:
  void SetUp() override {
    // Called for its side effect, building the class info, so that HeldPart is known before a test
    // loads the slow scene.
    HeldPart::staticClass();
    FrontTest::SetUp();
  }
  // Asks for the next scene and runs the loading screen's first frame.
  void startLoading(double step, int scene = 1) {
    openStart();
    // Set only after the start scene has had its frame, so the chosen step applies from the
    // loading screen's first frame on.
    world->clock().step = step;
    LoadSceneManager::SharedInstance()->LoadScene(scene);
    world->frame();
    ASSERT_NE(script(), nullptr);
  }
  // Writes the script's timer through its reflected field, so a test can jump close to the ten
  // seconds without running the frames before them.
  void setTimer(float seconds) { ASSERT_TRUE(LoadingScript::staticClass().field("timer")->set(*script(), Value(seconds))); }
};

TEST_F(LoadingScreen, StartShowsTheSettingsPicturesAnEmptyBarAndAHintAtNormalSpeed) {
  openStart();
  // Time is frozen before the load is asked for, so the time scale of 1 expected below can only
  // come from the loading screen.
  Time::setTimeScale(0);
  LoadSceneManager::SharedInstance()->LoadScene(1);
  world->frame();
  const auto asset = VantorSettings::LoadAsset();
  ASSERT_NE(VantorSettings::In(asset), nullptr);
  EXPECT_EQ(script()->vantorSettings, asset);
  EXPECT_EQ(part<Image>("Background")->sprite, VantorSettings::In(asset)->Loading_Screen_Background_Sprite);
  EXPECT_EQ(part<Image>("Title")->sprite, VantorSettings::In(asset)->Loading_Screent_Title_Sprite);
  // Needed because the comparison above would also hold if both sprites were null.
  ASSERT_NE(part<Image>("Background")->sprite, nullptr);
  EXPECT_EQ(Time::timeScale(), 1.0f);
  // The frame began frozen, so nothing of the ten seconds has passed yet.
  EXPECT_EQ(part<Image>("Bar")->fillAmount(), 0.0f);
  EXPECT_EQ(percent(), "0%");
  EXPECT_EQ(part<Text>("Hint")->text, "first hint");
}

struct FirstFrameCase {
  const char* name;
  double step;
  const char* drawn;  // what the first frame's render stage shows: one step of the frame
  const char* after;  // after its end: the same frame's time counted twice
};

class FirstFrame : public LoadingScreen, public ::testing::WithParamInterface<FirstFrameCase> {};

TEST_P(FirstFrame, TheFirstFrameIsCountedTwice) {
  const FirstFrameCase& c = GetParam();
  openStart();
  std::vector<std::string> drawn;
  // Samples the text in the render stage, after the first count of the frame's time and before the
  // second one at its end. Without a canvas the text would read "(no percent text)", so such a
  // render is left out.
  world->addStageHook(engine::Stage::Render, [&] {
    if (canvas()) drawn.push_back(percent());
  });
  world->clock().step = c.step;
  LoadSceneManager::SharedInstance()->LoadScene(1);
  world->frame();
  // One frame must give one sample; this also guards the drawn[0] below.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], c.drawn);
  EXPECT_EQ(percent(), c.after);
  EXPECT_NEAR(script()->shownSeconds(), 2 * c.step, 1e-6);
  EXPECT_NEAR(part<Image>("Bar")->fillAmount(), 2 * c.step / 10, 1e-6);
}

// The percent is cut off, not rounded. A step of 0.09 s is 0.9 % when drawn and 1.8 % after the
// second count, giving 0% and 1%; 0.12 s is 1.2 % and then 2.4 %, giving 1% and 2%.
INSTANTIATE_TEST_SUITE_P(Steps, FirstFrame,
                         ::testing::Values(FirstFrameCase{"SixtiethOfASecond", 1.0 / 60, "0%", "0%"},
                                           FirstFrameCase{"FiftyMilliseconds", 0.05, "0%", "1%"},
                                           FirstFrameCase{"JustUnderATenth", 0.09, "0%", "1%"},
                                           FirstFrameCase{"OverATenth", 0.12, "1%", "2%"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(LoadingScreen, ThePercentIsNotCappedByALongLastFrame) {
  startLoading(1.0 / 60);
  // Still short of ten seconds, so the next frame counts in full: 9.95 + 0.15 = 10.1 s, which is
  // 101 %. The text shows that while the bar's fill stops at 1.
  setTimer(9.95f);
  world->clock().step = 0.15;
  world->frame();
  EXPECT_EQ(percent(), "101%");
  EXPECT_EQ(part<Image>("Bar")->fillAmount(), 1.0f);
}

TEST_F(LoadingScreen, AHintChangesOnlyOnceMoreThanThreeSecondsHavePassed) {
  // One index for each expected pick: the start shows hint 2, the first change hint 0 and the
  // second hint 1, which is the hint left at the end.
  random.picks = {2, 0, 1};
  startLoading(0.5);
  const auto hints = VantorSettings::In(script()->vantorSettings)->Loading_Hint_Texts;
  EXPECT_EQ(part<Text>("Hint")->text, hints[2]);
  world->waitForSceneBuilds(60);
  while (script() && script()->shownSeconds() < LoadingScript::MinimumSeconds) world->frame();
  // The changes fall at 3.5 and 7 shown seconds. A third would be due at 10.5, and the loop above
  // ends at 10.
  ASSERT_EQ(random.pickTimes.size(), 3u) << "the start's hint and two changes in ten seconds of half-second frames";
  // The first frame counts its half second twice, so the first change comes a frame sooner;
  // after that the timer restarts at 0, not at the excess: 3.5 s, not 3.
  EXPECT_DOUBLE_EQ(random.pickTimes[1] - random.pickTimes[0], 2.5);
  // Seven half-second frames: after six the timer stands at exactly 3, which is not yet more than
  // three.
  EXPECT_DOUBLE_EQ(random.pickTimes[2] - random.pickTimes[1], 3.5);
  EXPECT_EQ(part<Text>("Hint")->text, hints[1]);
}

TEST_F(LoadingScreen, WithoutHintsTheLineStaysEmptyAndTheLoadGoesOn) {
  // The list is emptied on the asset itself, the same object the loading script picks up, so it
  // must happen before the load starts.
  VantorSettings::In(VantorSettings::LoadAsset())->Loading_Hint_Texts.clear();
  startLoading(0.25);
  EXPECT_EQ(part<Text>("Hint")->text, "");
  // No index may be asked for when there are no hints, since even the lowest one would point
  // outside the empty list.
  EXPECT_TRUE(random.pickTimes.empty());
  EXPECT_TRUE(runUntilScene("next", 100));
}

TEST_F(LoadingScreen, AQuickLoadWaitsForTheTenSecondsAndKeepsThePicturesToTheEnd) {
  startLoading(0.25);
  // The background build is finished first, so from here on only the ten seconds can hold the new
  // scene back.
  world->waitForSceneBuilds(60);
  while (script()->shownSeconds() < LoadingScript::MinimumSeconds) {
    ASSERT_EQ(sceneName(), "start") << "at " << script()->shownSeconds() << " s";
    ASSERT_TRUE(part<Image>("Bar")->gameObject().activeSelf());
    world->frame();
  }
  // The step that reached ten seconds waits for the next end of frame; the hand-over runs
  // then: the bar and texts go, the pictures stay, and the next frame shows the new scene.
  EXPECT_EQ(sceneName(), "start");
  EXPECT_TRUE(part<Image>("Bar")->gameObject().activeSelf());
  world->frame();
  EXPECT_EQ(sceneName(), "start");
  for (const char* name : {"Percent", "Bar", "Hint", "Bar Background"})
    EXPECT_FALSE(world->find(std::string("LoadingCanvas(Clone)/") + name)->activeSelf()) << name;
  for (const char* name : {"Background", "Title"})
    EXPECT_TRUE(world->find(std::string("LoadingCanvas(Clone)/") + name)->activeSelf()) << name;
  world->frame();
  EXPECT_EQ(sceneName(), "next");
  EXPECT_EQ(canvas(), nullptr) << "the canvas went with the scene that asked for the load";
}

TEST_F(LoadingScreen, ASlowLoadHoldsTheFullBarUntilItIsReady) {
  int calls = 0;
  openStart();
  world->clock().step = 0.25;
  LoadSceneManager::SharedInstance()->LoadScene(kSlowScene, [&] { ++calls; });
  // The first frame counts 0.5 s and later ones 0.25 s, so the timer lands exactly on 10. The
  // remaining frames must leave the text at 100%, which shows that counting stops there.
  for (int i = 0; i < 60; ++i) world->frame();  // fifteen seconds
  EXPECT_EQ(sceneName(), "start");
  EXPECT_EQ(percent(), "100%");
  EXPECT_EQ(part<Image>("Bar")->fillAmount(), 1.0f);
  EXPECT_TRUE(part<Image>("Bar")->gameObject().activeSelf());
  EXPECT_EQ(calls, 0);
  // Sets the flag the held loader polls; runUntilScene then waits for the build before each frame,
  // so a few frames are enough.
  releaseHeldLoad();
  EXPECT_TRUE(runUntilScene("slow", 5));
  EXPECT_EQ(calls, 1);
}

TEST_F(LoadingScreen, TheCallbackRunsOnceBeforeTheBarGoesAndIsThenCleared) {
  openStart();
  world->clock().step = 0.25;
  int calls = 0;
  bool barWasShown = false;
  LoadSceneManager::SharedInstance()->LoadScene(1, [&] {
    ++calls;
    // Read inside the callback, because by the time the new scene is active the canvas is gone and
    // could not be asked.
    barWasShown = part<Image>("Bar")->gameObject().activeSelf();
  });
  ASSERT_TRUE(runUntilScene("next", 100));
  EXPECT_EQ(calls, 1);
  EXPECT_TRUE(barWasShown);
  EXPECT_FALSE(LoadingScreenSettings::loadingCallback);
  // Further frames in the new scene show that nothing left over calls it a second time.
  world->runFrames(5);
  EXPECT_EQ(calls, 1);
}

TEST_F(LoadingScreen, ALaterLoadWithoutACallbackKeepsTheOneNotYetCalled) {
  openStart();
  world->clock().step = 0.25;
  int calls = 0;
  LoadSceneManager::SharedInstance()->LoadScene(1, [&] { ++calls; });
  // No frame runs between the two requests, so the first callback is still pending when this one
  // arrives without its own.
  LoadSceneManager::SharedInstance()->LoadScene(1);
  EXPECT_TRUE(LoadingScreenSettings::loadingCallback);
  EXPECT_EQ(LoadingScreenSettings::sceneNumber, 1);
  ASSERT_TRUE(runUntilScene("next", 100));
  EXPECT_EQ(calls, 1);
}

TEST_F(LoadingScreen, TheSharedLoaderIsMadeOnceAndSurvivesSceneChanges) {
  openStart();
  // Looking the object up by name does not create it; the first SharedInstance() call does.
  EXPECT_EQ(world->find("LoadSceneManager"), nullptr);
  LoadSceneManager* first = LoadSceneManager::SharedInstance();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->gameObject().name(), "LoadSceneManager");
  EXPECT_EQ(first->gameObject().scene(), &world->persistentScene());
  ASSERT_TRUE(world->loadSceneNow(1));
  EXPECT_EQ(LoadSceneManager::SharedInstance(), first);
  // No frame runs between the destruction and the next request, so SharedInstance() must already
  // turn down the destroyed loader and make a new one.
  destroy(&first->gameObject());
  LoadSceneManager* second = LoadSceneManager::SharedInstance();
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->alive());
  EXPECT_EQ(second->gameObject().scene(), &world->persistentScene());
}

// Content that falls short never keeps the player on the menu: one line, then the scene.
struct MissingCase {
  const char* name;
  const char* kind;
  const char* line;
};

class MissingContent : public LoadingScreen, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingContent, LoadsTheSceneDirectlyAfterOneLine) {
  const MissingCase& c = GetParam();
  // The loader registry is static and outlives this test's world, so the real loader is remembered
  // and put back.
  const auto real = engine::ResourceCache::registeredLoader(c.kind);
  engine::ResourceCache::registerLoader(c.kind, [](engine::ResourceCache&, const std::string&) { return nullptr; });
  struct PutBack {
    std::string kind;
    engine::ResourceCache::Loader loader;
    // Restoring in a destructor also covers the case where an ASSERT below leaves the test early.
    ~PutBack() { engine::ResourceCache::registerLoader(kind, loader); }
  } putBack{c.kind, real};
  openStart();
  int calls = 0;
  Log::clearCapture();
  LoadSceneManager::SharedInstance()->LoadScene(1, [&] { ++calls; });
  // Three frames leave no room for the ten-second wait, so arriving this soon means the loading
  // screen was passed over.
  ASSERT_TRUE(runUntilScene("next", 3));
  EXPECT_EQ(calls, 1);
  const auto lines = Log::captured();
  EXPECT_EQ(std::count(lines.begin(), lines.end(), c.line), 1) << ::testing::PrintToString(lines);
}

// The two cases stop at different points: without the template LoadScene itself gives up, without
// the settings the loading script does. Both must still load the scene and run the callback.
INSTANTIATE_TEST_SUITE_P(
    Resources, MissingContent,
    ::testing::Values(MissingCase{"NoCanvasTemplate", "templates",
                                  "LoadSceneManager.LoadScene: there is no LoadingCanvas template, loading scene 1 "
                                  "without the loading screen"},
                      MissingCase{"NoSettingsAsset", "assets",
                                  "LoadingScript: there are no VantorSettings, loading scene 1 without the loading "
                                  "screen"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace renovo::test
