/*
 * Runs alerts in a real world with the game's content and follows them from the call on
 * `AlertManager` to the destruction of their object. The manager makes a copy of the "AlertCanvas"
 * template in the active scene, and the `AlertController` on it holds the view, the text and the
 * buttons. Closing has two steps: the view is hidden at once, and the object goes a second later
 * in game time. Tests therefore check the view right after a press and count the alerts after
 * running frames.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/ui/ui_tree.hpp"
#include "platform/log.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"
#include "services/alert_controller.hpp"
#include "services/alert_manager.hpp"
#include "services/classes.hpp"

namespace renovo::test {
namespace {

using studio::AlertController;
using studio::AlertManager;

// The game's own content, for its "AlertCanvas" template.
class AlertTest : public ::testing::Test {
 protected:
  // Classes are registered before the world loads content that names them. The captured log is
  // cleared so that a test sees its own lines alone.
  void SetUp() override {
    studio::registerStudioServiceClasses();
    Log::setCaptureEnabled(true);
    Log::clearCapture();
    world = std::make_unique<engine::World>(RENOVO_SOURCE_DIR "/content");
    world->newEmptyScene("alerts");
  }
  void TearDown() override { world.reset(); }

  // Steps whole frames until the game time is reached; the 1e-9 keeps a rounding error from adding
  // a frame. At time scale zero game time stands still and the loop would not end for a positive
  // duration, so paused tests count frames instead.
  void runFor(double seconds) {
    const double end = world->clock().gameTime + seconds;
    while (world->clock().gameTime < end - 1e-9) world->frame();
  }
  std::vector<AlertController*> alerts() { return findObjectsOfType<AlertController>(true); }
  // Null means none or more than one, so a test that gets a pointer also knows that no second
  // alert is open.
  AlertController* onlyAlert() {
    auto all = alerts();
    return all.size() == 1 ? all[0] : nullptr;
  }

  std::unique_ptr<engine::World> world;
  std::vector<std::string> calls;
};

TEST_F(AlertTest, TheManagerIsOneObjectKeptAcrossScenes) {
  AlertManager* manager = AlertManager::SharedInstance();
  EXPECT_EQ(manager->gameObject().name(), "AlertManager");
  // A scene change destroys what belongs to the old scene; the same pointer afterwards shows that
  // the manager does not.
  world->newEmptyScene("next");
  EXPECT_EQ(AlertManager::SharedInstance(), manager);
}

TEST_F(AlertTest, ADialogShowsItsTextAndBothButtonsInTheCurrentScene) {
  AlertManager::SharedInstance()->ShowAlertWithText("Leave without saving?", nullptr, nullptr);
  AlertController* alert = onlyAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->gameObject().name(), "AlertCanvas(Clone)");
  EXPECT_EQ(alert->gameObject().scene(), world->activeScene());
  EXPECT_TRUE(alert->AlertView->activeInHierarchy());
  EXPECT_EQ(alert->AlertTextView->text, "Leave without saving?");
  EXPECT_TRUE(alert->OKButton->gameObject().activeInHierarchy());
  EXPECT_TRUE(alert->CancelButton->gameObject().activeInHierarchy());
}

// One row of the button test: which button is pressed, whether callbacks are given, and the calls
// expected in order. Without callbacks the list is empty, and the press must still close the
// alert.
struct ButtonCase {
  const char* name;
  bool pressOk;
  bool withCallbacks;
  std::vector<std::string> calls;
};

class AlertButtons : public AlertTest, public ::testing::WithParamInterface<ButtonCase> {};

TEST_P(AlertButtons, EachButtonHidesTheViewRunsItsOwnCallbackThenTheAlertGoesASecondLater) {
  const ButtonCase& c = GetParam();
  AlertController* seen = nullptr;
  // Makes a callback that notes its name and the state of the view at the moment it runs. `which`
  // is captured by value because the parameter is gone by the time the button is pressed; the rest
  // lives in the test body and is captured by reference.
  auto record = [&](const std::string& which) {
    return [&, which] {
      AlertController* a = onlyAlert();
      // Hidden already, and not yet destroyed.
      calls.push_back(which + (a && !a->AlertView->activeSelf() ? " hidden" : " shown"));
      seen = a;
    };
  };
  if (c.withCallbacks) AlertManager::SharedInstance()->ShowAlertWithText("Sure?", record("ok"), record("cancel"));
  else AlertManager::SharedInstance()->ShowAlertWithText("Sure?", nullptr, nullptr);
  AlertController* alert = onlyAlert();
  ASSERT_NE(alert, nullptr);
  // Through the template's own buttons, as a click reaches them.
  Button* button = c.pressOk ? alert->OKButton.get() : alert->CancelButton.get();
  ASSERT_TRUE(button->press());
  EXPECT_EQ(calls, c.calls);
  if (c.withCallbacks) {
    EXPECT_EQ(seen, alert);
  }
  EXPECT_FALSE(alert->AlertView->activeSelf());
  // 0.9 and then 0.2 seconds put one check on each side of the one second between hiding and
  // destruction.
  runFor(0.9);
  EXPECT_EQ(alerts().size(), 1u);
  runFor(0.2);
  EXPECT_TRUE(alerts().empty());
}

// The last argument turns the row's name into the test's name, so names must be unique and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Alerts, AlertButtons,
                         ::testing::Values(ButtonCase{"OkWithCallbacks", true, true, {"ok hidden"}},
                                           ButtonCase{"CancelWithCallbacks", false, true, {"cancel hidden"}},
                                           ButtonCase{"OkWithoutCallbacks", true, false, {}},
                                           ButtonCase{"CancelWithoutCallbacks", false, false, {}}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(AlertTest, AMessageToAcknowledgeHasOKAloneInTheMiddleAndOKRunsItsCallback) {
  AlertManager::SharedInstance()->ShowAlertWithOKButton("Could not save", [&] { calls.push_back("ok"); });
  AlertController* alert = onlyAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->AlertTextView->text, "Could not save");
  EXPECT_TRUE(alert->AlertView->activeInHierarchy());
  EXPECT_FALSE(alert->CancelButton->gameObject().activeSelf());
  // A button on an inactive object refuses the press, so hiding Cancel is enough to disable it.
  EXPECT_FALSE(alert->CancelButton->press());
  EXPECT_EQ(alert->OKButton->getComponent<RectLayout>()->anchoredPosition.x, 0);
  ASSERT_TRUE(alert->OKButton->press());
  EXPECT_EQ(calls, std::vector<std::string>{"ok"});
  EXPECT_FALSE(alert->AlertView->activeSelf());
  runFor(1.1);
  EXPECT_TRUE(alerts().empty());

  // Without a callback OK only closes it.
  AlertManager::SharedInstance()->ShowAlertWithOKButton("Again", nullptr);
  ASSERT_NE(onlyAlert(), nullptr);
  ASSERT_TRUE(onlyAlert()->OKButton->press());
  runFor(1.1);
  EXPECT_TRUE(alerts().empty());
  // Still the one call from the first message: the second alert must not run an earlier callback
  // again.
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(AlertTest, ATimedNoticeHasNoButtonsAndGoesOnlyByItsTimeoutWhichStandsStillAtTimeScaleZero) {
  AlertManager::SharedInstance()->ShowAlertWithoutButtonsAndtimeout("Saved", 2);
  AlertController* alert = onlyAlert();
  ASSERT_NE(alert, nullptr);
  EXPECT_EQ(alert->AlertTextView->text, "Saved");
  EXPECT_TRUE(alert->AlertView->activeInHierarchy());
  EXPECT_FALSE(alert->OKButton->gameObject().activeSelf());
  EXPECT_FALSE(alert->CancelButton->gameObject().activeSelf());
  EXPECT_FALSE(alert->OKButton->press());

  // Uses up 1.5 of the 2 seconds. The 600 paused frames must add nothing, and the further 0.6
  // brings the total to 2.1, past the timeout.
  runFor(1.5);
  Time::setTimeScale(0);
  for (int i = 0; i < 600; ++i) world->frame();
  EXPECT_TRUE(alert->AlertView->activeSelf());
  Time::setTimeScale(1);
  runFor(0.6);
  EXPECT_FALSE(alert->AlertView->activeSelf());
  // The timeout hides the view first; the object follows a second later, as it does after a
  // button.
  EXPECT_EQ(alerts().size(), 1u);
  runFor(1.1);
  EXPECT_TRUE(alerts().empty());
}

// The game's screen under an alert: a canvas raised as the ad countdown raises it, with a
// button filling the screen.
TEST_F(AlertTest, AnAlertWithButtonsDrawsOverEveryCanvasAndTakesAllInputANoticeTakesNone) {
  GameObject* game = world->createObject("Canvas", *world->activeScene());
  game->addComponent<Canvas>()->sortingOrder = 32767;
  game->addComponent<CanvasHitTester>();
  GameObject* resume = world->createObject("Resume", *world->activeScene(), &game->transform());
  // Stretched over the whole canvas, Resume lies under any point tested on the screen, so a miss
  // means that something above it took the press.
  resume->addComponent<RectLayout>()->stretchToParent();
  resume->addComponent<Image>();
  resume->addComponent<Button>();

  // `show` is a plain function pointer, so the lambdas in the table cannot capture anything and
  // reach the manager through `SharedInstance`.
  struct Case {
    const char* what;
    void (*show)();
    bool takesInput;
  };
  for (const Case& c :
       {Case{"OK and Cancel", [] { AlertManager::SharedInstance()->ShowAlertWithText("Leave?", nullptr, nullptr); }, true},
        Case{"OK alone", [] { AlertManager::SharedInstance()->ShowAlertWithOKButton("Not saved", nullptr); }, true},
        Case{"a timed notice, paused", [] {
               // With time stopped the notice cannot run out during the checks.
               Time::setTimeScale(0);
               AlertManager::SharedInstance()->ShowAlertWithoutButtonsAndtimeout("Reminder", 2);
             }, false}}) {
    SCOPED_TRACE(c.what);
    c.show();
    AlertController* alert = onlyAlert();
    ASSERT_NE(alert, nullptr);
    // The order runs from back to front, so the last canvas is the one drawn on top. The alert has
    // to come after a canvas with sorting order 32767.
    const auto order = engine::ui::rootCanvasesInOrder();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(&order.back()->gameObject(), &alert->gameObject()) << "drawn over the raised canvas";
    // Two separate ways to block input are checked: the modal hold on an object, and the hit test
    // at a point.
    EXPECT_EQ(EventSystem::isHeldByModal(*resume), c.takesInput);
    GameObject* hit = EventSystem::hitTest({640, 360});
    if (c.takesInput) EXPECT_NE(hit, resume);
    else EXPECT_EQ(hit, resume) << "a notice lets a press through to Resume";
    // Gone with its view, a second before its object.
    alert->hideAlert();
    EXPECT_FALSE(EventSystem::isHeldByModal(*resume));
    EXPECT_EQ(EventSystem::hitTest({640, 360}), resume);
    // Time must run again before `runFor`, or the loop would never reach its end. The alert has to
    // be gone before the next case, since `onlyAlert` gives null for two.
    Time::setTimeScale(1);
    runFor(1.1);
    ASSERT_TRUE(alerts().empty());
  }
}

TEST_F(AlertTest, SeveralAlertsAreIndependentCopies) {
  AlertManager::SharedInstance()->ShowAlertWithText("first", [&] { calls.push_back("first"); }, nullptr);
  AlertManager::SharedInstance()->ShowAlertWithText("second", [&] { calls.push_back("second"); }, nullptr);
  auto all = alerts();
  ASSERT_EQ(all.size(), 2u);
  // Found by its text, so the test does not depend on the order in which the alerts are listed.
  AlertController* second = all[0]->AlertTextView->text == "second" ? all[0] : all[1];
  second->OKButtonPressed();
  EXPECT_EQ(calls, std::vector<std::string>{"second"});
  runFor(1.1);
  ASSERT_EQ(alerts().size(), 1u);
  EXPECT_EQ(alerts()[0]->AlertTextView->text, "first");
}

TEST_F(AlertTest, WithoutTheTemplateOneLineIsLoggedAndNothingIsCalled) {
  // The old world is destroyed before the next is built; assigning directly would have both alive
  // for a moment.
  world.reset();
  world = std::make_unique<engine::World>(RENOVO_TEST_DIR "/fixtures/content");
  world->newEmptyScene("bare");
  Log::clearCapture();
  AlertManager::SharedInstance()->ShowAlertWithText("lost", [&] { calls.push_back("ok"); }, [&] { calls.push_back("cancel"); });
  EXPECT_EQ(Log::captured().size(), 1u);
  EXPECT_NE(Log::captured().at(0).find("AlertCanvas"), std::string::npos) << Log::captured().at(0);
  EXPECT_TRUE(alerts().empty());
  // An alert that cannot be shown must not count as answered, so neither OK nor Cancel is called.
  EXPECT_TRUE(calls.empty());
}

}  // namespace
}  // namespace renovo::test
