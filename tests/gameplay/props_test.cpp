// The interactive props: doors, door relays, opening props with their swing, and the
// cut-scene props, talking through the scene's notification center.
#include "gameplay/animate_item.hpp"
#include "gameplay/door_handler.hpp"
#include "gameplay/game_scene_fixture.hpp"
#include "gameplay/items_to_act_with.hpp"
#include "gameplay/items_to_open.hpp"
#include "platform/animation.hpp"
#include "platform/text.hpp"
#include "services/notification_center.hpp"

namespace renovo::test {
namespace {

using gameplay::Animate_Item;
using gameplay::Door_Handler;
using gameplay::Items_to_ActWith;
using gameplay::Items_to_Open;

// Exercises the props without the button. A door toggles when its Door_Handler is called, or when
// a relay pointing at it hears "UseItem" from the notification center; opening props with a
// nonzero id and enabler cut-scene props post that message. An opening prop without an Animator
// turns itself frame by frame and logs each angle, which the swing test reads back. Each test
// builds its objects before startWithCoins and acts on them after it. CutScenes extends this
// fixture with a prop that swaps one set of objects for another.
class Props : public GameScene {
 protected:
  struct Door {
    GameObject* object;
    Animator* anim;
    Door_Handler* handler;
  };
  // A new door counts as closed, so its first toggle opens it.
  Door door(const std::string& name) {
    GameObject* o = make(name);
    auto* anim = o->addComponent<Animator>();
    return {o, anim, o->addComponent<Door_Handler>()};
  }
  GameObject* relay(const std::string& name, GameObject* target) {
    GameObject* o = make(name);
    o->addComponent<Animate_Item>()->animObj = target;
    return o;
  }
  // Returns every captured line except "In else", so the caller must clear the capture just before
  // the frames it wants to measure; otherwise earlier lines would be taken for angles.
  std::vector<std::string> swingAngles() const {
    std::vector<std::string> out;
    for (const auto& l : Log::captured())
      if (l != "In else") out.push_back(l);
    return out;
  }
};

TEST_F(Props, ADoorTogglesWithTheOppositeTriggerResetFirst) {
  Door d = door("Door");
  startWithCoins(0);
  // With this trigger still pending, opening has to reset it as well as set its own, or both would
  // be set at once.
  d.anim->setTrigger("closing");  // left over from before
  d.handler->OpenItem();
  EXPECT_FALSE(d.handler->closed());
  EXPECT_TRUE(d.anim->isTriggerSet("opening"));
  EXPECT_FALSE(d.anim->isTriggerSet("closing"));
  d.handler->OpenItem();
  EXPECT_TRUE(d.handler->closed());
  EXPECT_TRUE(d.anim->isTriggerSet("closing"));
  EXPECT_FALSE(d.anim->isTriggerSet("opening")) << "two toggles leave only closing pending";
}

TEST_F(Props, OneUseItemReachesEveryRelayWhoeverPostsIt) {
  Door a = door("DoorA"), b = door("DoorB");
  relay("RelayA", a.object);
  relay("RelayB", b.object);
  relay("RelayNowhere", make("Plain"));  // no door: nothing happens
  GameObject* chest = make("Chest");
  chest->setTag("moveable");
  auto* open = chest->addComponent<Items_to_Open>();
  // A nonzero id makes the opening post "UseItem"; the plain prop below, left at 0, posts nothing.
  open->id = 7;
  startWithCoins(0);

  open->OpenItem();
  // Both doors have toggled within the call, with no frame run. A relay that heard the message
  // twice would have shut its door again and fail here.
  EXPECT_FALSE(a.handler->closed());
  EXPECT_FALSE(b.handler->closed());
  EXPECT_EQ(chest->tag(), "Untagged");
  // Another sender reaches the same observers.
  studio::NotificationCenter::DefaultCenter()->PostNotification(nullptr, "UseItem");
  EXPECT_TRUE(a.handler->closed());
  EXPECT_TRUE(b.handler->closed());
}

TEST_F(Props, APlainPropOnlyStartsItsAnimationAndKeepsItsTag) {
  Door d = door("Door");
  relay("Relay", d.object);
  GameObject* cupboard = make("Cupboard");
  cupboard->setTag("door");
  auto* anim = cupboard->addComponent<Animator>();
  // Disabled first, so that finding it enabled shows OpenItem did it.
  anim->setEnabled(false);
  auto* open = cupboard->addComponent<Items_to_Open>();
  startWithCoins(0);
  open->OpenItem();
  EXPECT_TRUE(anim->enabled());
  EXPECT_EQ(cupboard->tag(), "door");
  EXPECT_TRUE(d.handler->closed()) << "an id of 0 tells nobody";
  // The Animator does the moving, so the prop does not also turn itself.
  EXPECT_FALSE(open->swinging());
  // A second opening leaves the Animator enabled; it is not a toggle.
  open->OpenItem();
  EXPECT_TRUE(anim->enabled());
}

TEST_F(Props, APropWithoutAnimationSwingsOpenInTwentyFramesAndBack) {
  GameObject* drawer = make("Drawer");
  // Starting at 10 instead of 0 shows that the swing runs from the present angle to 90, a span of
  // 80.
  drawer->transform().setLocalEulerAngles(Vec3(0, 10, 0));
  auto* open = drawer->addComponent<Items_to_Open>();
  open->isClose = true;
  startWithCoins(0);

  open->OpenItem();
  // Drops whatever the start and OpenItem logged, leaving only the angles of the frames to come.
  Log::clearCapture();
  world->runFrames(20);
  std::vector<std::string> expected;
  for (int i = 0; i < 20; ++i) {
    // The counter is summed step by step because the texts are compared exactly, and i * 0.05f
    // could round differently. Frame i turns by the value before its own step: frame 0 gives 10,
    // frame 1 gives 14 and frame 19 gives 86.
    float counter = 0;
    for (int k = 0; k < i; ++k) counter += 0.05f;
    expected.push_back(toText(10 + std::clamp(counter, 0.0f, 1.0f) * 80));
  }
  EXPECT_EQ(swingAngles(), expected);
  EXPECT_TRUE(open->swinging());
  EXPECT_FALSE(open->isOpen) << "it is open only once the swing has finished";
  Log::clearCapture();
  world->frame();
  EXPECT_TRUE(swingAngles().empty()) << "the finishing frame turns nothing";
  EXPECT_FALSE(open->swinging());
  EXPECT_TRUE(open->isOpen);
  EXPECT_FALSE(open->isClose);
  EXPECT_NEAR(drawer->transform().localEulerAngles().y, 86, 0.01f) << "the last frame turned it to 10 + 0.95 x 80";

  open->OpenItem();
  // 20 turning frames and the finishing one. The last turn is at 0.95 of the way from 86 to 0,
  // which leaves about 4.3 degrees.
  world->runFrames(21);
  EXPECT_FALSE(open->isOpen);
  EXPECT_TRUE(open->isClose);
  EXPECT_NEAR(drawer->transform().localEulerAngles().y, 86 * 0.05f, 0.01f) << "back from 86 toward 0";
}

// The starting states are the opposite of what a use should leave: the old bed is shown, the new
// bed is hidden with its Animator off, and the prop has a tag and a layer to lose.
class CutScenes : public Props {
 protected:
  void SetUp() override {
    Props::SetUp();
    prop = make("Bed");
    prop->setTag("UsableWithAction");
    // Any layer but 0 would do, so that the reset to 0 can be seen.
    prop->setLayer(9);
    oldBed = make("OldBed");
    newBed = make("NewBed");
    newBed->setActive(false);
    newAnim = newBed->addComponent<Animator>();
    newAnim->setEnabled(false);
    scene = make("CutScene");
    scene->setActive(false);
    // Belongs to enableItemsAtStart, which is switched on when the scene starts and not by the
    // use.
    early = make("Early");
    early->setActive(false);
    player = make("Player");
    refs->player = player;
    use = prop->addComponent<Items_to_ActWith>();
    use->disableItems = {oldBed};
    use->enableItems = {newBed};
    use->enableItemsAtStart = {early};
    use->actionScene = scene;
  }
  // These have no initial values; SetUp assigns each of them before a test body runs.
  GameObject *prop, *oldBed, *newBed, *scene, *early, *player;
  Animator* newAnim;
  Items_to_ActWith* use;
};

TEST_F(CutScenes, TheUseSwapsTheSetsOnceAndTakesThePlayerAway) {
  startWithCoins(0);
  EXPECT_TRUE(early->activeSelf()) << "switched on at the prop's start";
  // The next check compares the whole log, so the lines from the start must go first.
  Log::clearCapture();
  use->UseItemWithCutScene();
  EXPECT_EQ(Log::captured(), (std::vector<std::string>{"UseItemWithCutScene", "in UsableWithAction item"}));
  EXPECT_FALSE(oldBed->activeSelf());
  EXPECT_TRUE(newBed->activeSelf());
  EXPECT_TRUE(newAnim->enabled());
  EXPECT_TRUE(scene->activeSelf());
  EXPECT_FALSE(player->activeSelf());
  EXPECT_FALSE(prop->activeSelf());
  EXPECT_EQ(prop->tag(), "Untagged");
  EXPECT_EQ(prop->layer(), 0);

  // Undoes by hand what the first use hid, so a second swap would show. The tag stays "Untagged",
  // and that is what stops the second use.
  oldBed->setActive(true);
  prop->setActive(true);
  Log::clearCapture();
  use->UseItemWithCutScene();
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"UseItemWithCutScene"});
  EXPECT_TRUE(oldBed->activeSelf()) << "the second use does nothing";
}

TEST_F(CutScenes, AnEnablerPropTellsTheRelaysAndLeavesThePlayer) {
  Door d = door("Door");
  relay("Relay", d.object);
  use->isItemEnabler = true;
  startWithCoins(0);
  // The scene may post the use by name.
  studio::NotificationCenter::DefaultCenter()->PostNotification(nullptr, "UseItemWithCutScene");
  EXPECT_TRUE(player->activeSelf());
  // The open door is the proof that the prop posted "UseItem" for the relays.
  EXPECT_FALSE(d.handler->closed());
  EXPECT_FALSE(prop->activeSelf());
}

TEST_F(CutScenes, APropWithoutItsTagOnlyLogs) {
  prop->setTag("moveable");
  startWithCoins(0);
  Log::clearCapture();
  use->UseItemWithCutScene();
  EXPECT_EQ(Log::captured(), std::vector<std::string>{"UseItemWithCutScene"});
  EXPECT_TRUE(oldBed->activeSelf());
  EXPECT_TRUE(player->activeSelf());
  // The layer is untouched too: without the tag the use stops after its first log line.
  EXPECT_EQ(prop->layer(), 9);
}

}  // namespace
}  // namespace renovo::test
