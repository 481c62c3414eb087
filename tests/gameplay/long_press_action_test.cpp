/*
 * Tests the hold button frame by frame: a press on an aimed item starts a timer that fills an
 * image, and once the timer passes requiredHoldTime the scene's callback runs, the hold resets and
 * the interaction acts on the item. The fixture wires button, indicator, fill image and animator
 * together before each test. HoldWitness notes the button's state both when it is called back and
 * when its own item is switched off, which is how the tests see the order of these steps. Time
 * advances through world->frame(), so a test decides how far a hold gets.
 */
#include "gameplay/long_press_action.hpp"

#include "game_scene_fixture.hpp"
#include "platform/animation.hpp"
#include "platform/text.hpp"
#include "support/log_lines.hpp"

namespace renovo::test {
namespace {

using gameplay::Long_Press_Action;

// Notes what the hold button looks like when the scene's callback runs.
struct HoldWitness : Component {
  RENOVO_COMPONENT(HoldWitness)
  Long_Press_Action* button = nullptr;
  GameObject* can = nullptr;
  std::vector<std::string> seen;
  void Look() {
    std::string what = button->holding() ? "holding" : "reset";
    if (can) what += can->activeSelf() ? ", can there" : ", can gone";
    seen.push_back(what);
  }

 protected:
  // On an aimed item: the interaction switches it off.
  void onDisable() override {
    if (button) seen.push_back(std::string("switched off while ") + (button->holding() ? "holding" : "reset"));
  }
};
// The binding string in SetUp finds Look by these two names, so renaming either means changing
// that string too. The info is built once, on the first call, which SetUp makes before it sets the
// binding.
const ClassInfo& HoldWitness::staticClass() {
  static const ClassInfo& info = ClassBuilder<HoldWitness>("HoldWitness").op("Look", &HoldWitness::Look).build();
  return info;
}

// The hold button of the game screen: an indicator that holds the fill image, on the
// canvas; the empty hand carries an animation player. Nothing is aimed at until a test
// puts an item in front of the camera.
class LongPress : public GameScene {
 protected:
  void SetUp() override {
    GameScene::SetUp();
    HoldWitness::staticClass();
    GameObject* holdButton = make("Hold", &canvas->gameObject());
    holdButton->addComponent<RectLayout>();
    indicator = make("Indicator", holdButton);
    indicator->setActive(false);
    fill = make("Fill", indicator)->addComponent<Image>();
    button = holdButton->addComponent<Long_Press_Action>();
    button->requiredHoldTime = 0.5f;
    // Set by name through the class info, with the image passed as an Object. A failed set would
    // leave the button without its image, so SetUp stops there.
    ASSERT_TRUE(Long_Press_Action::staticClass().field("fillImage")->set(*button, Value(static_cast<Object*>(fill))));
    witness = make("Witness")->addComponent<HoldWitness>();
    witness->button = button;
    button->onLongPress.bindings = {"Witness HoldWitness.Look"};
    animator = tools[0]->addComponent<Animator>();
    startWithCoins(0);
    hold(Tools::EmptyHand);
    Log::clearCapture();
  }

  void down() { button->OnPointerDown(PointerEventData{}); }
  void up() { button->OnPointerUp(PointerEventData{}); }
  GameObject* garbage(const std::string& name) {
    GameObject* g = item(name, "garbage");
    world->frame();  // the aim check finds it
    return g;
  }
  // The frame that updates the aim also moves a running hold forward.
  void aimAway(GameObject* o) {
    o->transform().setPosition(Vec3(30, 0, 0));
    world->frame();
  }
  static std::vector<std::string> timerLines() { return capturedStartingWith("pointerDownTimmer: "); }

  Long_Press_Action* button = nullptr;
  GameObject* indicator = nullptr;
  Image* fill = nullptr;
  Animator* animator = nullptr;
  HoldWitness* witness = nullptr;
};

TEST_F(LongPress, PressingWhileAimingAtNothingOnlyLogs) {
  down();
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"pointerDown"});
  EXPECT_FALSE(button->holding());
  EXPECT_FALSE(indicator->activeSelf());
  EXPECT_FALSE(animator->isTriggerSet("working"));
  for (int i = 0; i < 60; ++i) world->frame();
  EXPECT_TRUE(timerLines().empty());
}

TEST_F(LongPress, AHoldShowsTheIndicatorFillsItAndPlaysTheToolsWorkingAnimation) {
  garbage("Can");
  down();
  EXPECT_TRUE(button->holding());
  EXPECT_TRUE(indicator->activeSelf());
  EXPECT_TRUE(animator->isTriggerSet("working"));
  for (int i = 0; i < 15; ++i) world->frame();
  EXPECT_NEAR(fill->fillAmount(), button->heldFor() / 0.5f, 1e-6);
  // Above 0.4 means more than 0.2 s of the 0.5 s have passed, while the witness being empty at the
  // end shows the hold never completed.
  EXPECT_GT(fill->fillAmount(), 0.4f);
  ASSERT_EQ(timerLines().size(), 15u);
  EXPECT_EQ(timerLines().back(), "pointerDownTimmer: " + toText(button->heldFor()));
  up();
  EXPECT_FALSE(button->holding());
  EXPECT_FALSE(indicator->activeSelf());
  EXPECT_EQ(fill->fillAmount(), 0);
  EXPECT_EQ(button->heldFor(), 0);
  EXPECT_FALSE(animator->isTriggerSet("working"));
  EXPECT_EQ(logged("pointerUp"), 1);
  EXPECT_TRUE(witness->seen.empty());
}

TEST_F(LongPress, ATimerEqualToTheHoldTimeDoesNotActYetTheFirstFrameBeyondDoes) {
  GameObject* can = garbage("Can");
  // A quarter second is exact in binary, so two frames give exactly 0.5 with no rounding. The
  // comparison is strict: 0.5 fills the image but does not act, and the third frame at 0.75 does.
  world->clock().step = 0.25;
  button->requiredHoldTime = 0.5f;
  down();
  world->frame();
  world->frame();
  EXPECT_EQ(button->heldFor(), 0.5f);
  EXPECT_TRUE(can->activeSelf());
  EXPECT_TRUE(witness->seen.empty());
  EXPECT_EQ(fill->fillAmount(), 1);
  world->frame();
  EXPECT_FALSE(can->activeSelf());
  EXPECT_EQ(witness->seen, std::vector<std::string>{"holding"});
  EXPECT_FALSE(button->holding());
  EXPECT_EQ(fill->fillAmount(), 0);
}

TEST_F(LongPress, LiftingWhileAimingAtNothingLetsTheHoldRunOnAndItsCallbacksFireWithNothingActedOn) {
  GameObject* can = garbage("Can");
  down();
  aimAway(can);
  // With nothing aimed at, lifting does not cancel the hold, unlike a lift while the can is still
  // aimed at.
  up();
  EXPECT_TRUE(button->holding());
  // The limit of 40 frames makes a hold that never ends fail the test instead of hanging it.
  for (int i = 0; i < 40 && button->holding(); ++i) world->frame();
  EXPECT_FALSE(button->holding());
  EXPECT_EQ(witness->seen, std::vector<std::string>{"holding"});
  EXPECT_TRUE(can->activeSelf());
  EXPECT_FALSE(desc(can).isDisable);
  EXPECT_FALSE(indicator->activeSelf());
}

TEST_F(LongPress, TheItemActedOnIsTheOneAimedAtWhenTheHoldCompletes) {
  GameObject* first = garbage("First");
  down();
  aimAway(first);
  GameObject* second = garbage("Second");
  for (int i = 0; i < 40 && button->holding(); ++i) world->frame();
  EXPECT_TRUE(first->activeSelf());
  EXPECT_FALSE(second->activeSelf());
}

TEST_F(LongPress, TheScenesCallbacksRunBeforeTheInteractionWhichFindsTheHoldAlreadyReset) {
  GameObject* can = garbage("Can");
  witness->can = can;
  // Sits on the can, so its onDisable marks the moment the interaction acts, while the fixture's
  // witness marks the callback.
  auto* onCan = can->addComponent<HoldWitness>();
  onCan->button = button;
  down();
  for (int i = 0; i < 40 && button->holding(); ++i) world->frame();
  EXPECT_EQ(witness->seen, std::vector<std::string>{"holding, can there"});
  EXPECT_EQ(onCan->seen, std::vector<std::string>{"switched off while reset"});
}

}  // namespace
}  // namespace renovo::test
