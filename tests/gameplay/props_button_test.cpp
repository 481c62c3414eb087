// The props button: what it offers for the prop under the crosshair, what its press runs,
// and the cut scene it sees through to the end.
#include <functional>

#include "gameplay/game_scene_fixture.hpp"
#include "gameplay/items_to_act_with.hpp"
#include "gameplay/items_to_open.hpp"
#include "gameplay/props_button.hpp"

namespace renovo::test {
namespace {

using gameplay::Items_to_ActWith;
using gameplay::Items_to_Open;
using gameplay::Props_Button;

// Sets up a scene with a props button, its label, a prompt text and a player, then checks
// Props_Button from both ends: what it shows after a frame, and what UseProp does when called
// directly as a press. The tests build their props first and start the scene with startWithCoins
// afterwards. Two prop kinds take part: opening props, whose swing the frames carry forward, and
// cut-scene props, whose use hides the player and the game screen until cutSceneSeconds have
// passed.
class PropsButton : public GameScene {
 public:
  void SetUp() override {
    GameScene::SetUp();
    GameObject* screen = make("Screen");
    button = panel("PropButton", screen);
    label = make("Label", button)->addComponent<Text>();
    propPrompt = make("PropPrompt", screen)->addComponent<Text>();
    props = make("Props")->addComponent<Props_Button>();
    props->button = button;
    props->label = label;
    props->prompt = propPrompt;
    props->gameScreen = screen;
    // Half a second is 30 frames in run, short enough for a test to look both before and after the
    // end.
    props->cutSceneSeconds = 0.5f;
    player = make("Player");
    refs->player = player;
    game->player = player;
  }

  // Runs frames for `seconds` of game time.
  void run(double seconds) {
    // Counts 60 frames to the second. The added 0.5 rounds to the nearest frame, so 0.4 gives 24
    // even if the product lands just under 24.
    for (int i = 0; i < static_cast<int>(seconds * 60 + 0.5); ++i) world->frame();
  }

  // The prop is tagged "Untagged", so an offer for it comes from its Items_to_Open component and
  // not from its tag. In the cases below an id of 0 lets it open and shut again, while an id of 1
  // ends the offer once it is open.
  GameObject* opener(const std::string& name, int id) {
    GameObject* o = item(name, "Untagged");
    desc(o).itemDescription = name + " here";
    o->addComponent<Items_to_Open>()->id = id;
    return o;
  }
  struct CutScene {
    GameObject* prop;
    Items_to_ActWith* use;
    GameObject* scene;
  };
  // With enabler false the use runs the button's timed cut scene; with true the player and screen
  // stay and nothing here ends the scene.
  CutScene cutScene(bool enabler) {
    GameObject* o = item("Old TV", Items_to_ActWith::UsableTag);
    desc(o).itemDescription = "Old TV";
    GameObject* scene = make("Cut Scene");
    // Inactive from the beginning, so finding it active later proves that the use switched it on.
    scene->setActive(false);
    auto* use = o->addComponent<Items_to_ActWith>();
    use->actionScene = scene;
    use->isItemEnabler = enabler;
    return {o, use, scene};
  }

  GameObject* button = nullptr;
  Text* label = nullptr;
  Text* propPrompt = nullptr;
  Props_Button* props = nullptr;
  GameObject* player = nullptr;
};

// Each arrange function takes the fixture as an argument because the table is built before any
// fixture exists.
struct OfferCase {
  const char* what;
  std::function<void(PropsButton&)> arrange;
  const char* label;  // null: no button
  const char* prompt;
};

const OfferCase kOffers[] = {
    {"a shut prop", [](PropsButton& t) { t.opener("Wardrobe", 0); }, "Open", "Wardrobe here"},
    {"an open prop shuts again",
     [](PropsButton& t) { t.opener("Wardrobe", 0)->getComponent<Items_to_Open>()->isOpen = true; }, "Close",
     "Wardrobe here"},
    {"a once-only prop before its opening", [](PropsButton& t) { t.opener("Drawer", 1); }, "Open", "Drawer here"},
    {"a once-only prop once open",
     [](PropsButton& t) { t.opener("Drawer", 1)->getComponent<Items_to_Open>()->isOpen = true; }, nullptr, ""},
    {"a prop in mid-swing",
     [](PropsButton& t) {
       // Starts the swing without finishing it; the single frame the test runs is not enough to
       // end it.
       t.opener("Wardrobe", 0)->getComponent<Items_to_Open>()->OpenItem();
     },
     nullptr, ""},
    {"a cut-scene prop", [](PropsButton& t) { t.cutScene(false); }, "Use", "Old TV"},
    {"a cut-scene prop whose use is spent",
     [](PropsButton& t) { t.cutScene(false).prop->setTag("Untagged"); }, nullptr, ""},
    {"a door, which has the open button", [](PropsButton& t) { t.item("Leaf", "door"); }, nullptr, ""},
    {"a prop while something is carried",
     [](PropsButton& t) {
       // This prop alone would be offered as "Open", so only the carried object can be what
       // withholds the button.
       t.opener("Wardrobe", 0);
       t.game->selectedObject = t.make("Carried");
     },
     nullptr, ""},
    {"nothing", [](PropsButton&) {}, nullptr, ""},
};

TEST_F(PropsButton, OffersItsButtonAndPromptOnlyForAPropThatCanBeUsedNow) {
  for (const OfferCase& c : kOffers) {
    SCOPED_TRACE(c.what);
    // Every case gets a fresh scene, or props of earlier cases would still stand in it. The pairs
    // stay balanced: this TearDown closes the SetUp that gtest ran, and gtest's own TearDown
    // closes the last SetUp here.
    TearDown();
    SetUp();
    c.arrange(*this);
    startWithCoins(0);
    world->frame();
    EXPECT_EQ(button->activeSelf(), c.label != nullptr);
    // A null label has no text to compare with, so the text is checked only where a button is
    // expected.
    if (c.label) {
      EXPECT_EQ(label->text, c.label);
    }
    EXPECT_EQ(propPrompt->text, c.prompt);
    // The open button goes by tags and knows nothing of props.
    EXPECT_FALSE(openBtn->activeSelf());
  }
}

TEST_F(PropsButton, APressSwingsThePropOpenAndTheNextShutsIt) {
  GameObject* wardrobe = opener("Wardrobe", 0);
  auto* swing = wardrobe->getComponent<Items_to_Open>();
  startWithCoins(0);
  props->UseProp();
  EXPECT_TRUE(swing->swinging());
  // 30 frames are enough for the whole swing, which takes 20 turning frames and one more to
  // finish.
  run(0.5);
  EXPECT_TRUE(swing->isOpen);
  EXPECT_EQ(label->text, "Close");
  // The first swing must be over by now, since a prop in mid-swing is not offered.
  props->UseProp();
  run(0.5);
  EXPECT_FALSE(swing->isOpen);
  EXPECT_TRUE(swing->isClose);
  EXPECT_EQ(label->text, "Open");
}

TEST_F(PropsButton, APressWithNoUsablePropOnlyClicks) {
  GameObject* drawer = opener("Drawer", 1);
  // An open prop with id 1 has no offer left, so the press must not reach its OpenItem.
  drawer->getComponent<Items_to_Open>()->isOpen = true;
  startWithCoins(0);
  props->UseProp();
  EXPECT_FALSE(drawer->getComponent<Items_to_Open>()->swinging());
  EXPECT_EQ(drawer->transform().eulerAngles().y, 0.0f);
}

TEST_F(PropsButton, TheCutSceneTakesTheScreenAndGivesItAllBackWithThePlayer) {
  CutScene tv = cutScene(false);
  startWithCoins(0);
  props->UseProp();
  EXPECT_TRUE(props->playingCutScene());
  EXPECT_TRUE(tv.scene->activeSelf());
  EXPECT_FALSE(player->activeSelf());
  EXPECT_FALSE(props->gameScreen->activeSelf());
  // 24 of the cut scene's 30 frames.
  run(0.4);
  EXPECT_FALSE(player->activeSelf()) << "the cut scene is still playing";
  // 12 more frames make 36, past the end at 30.
  run(0.2);
  EXPECT_FALSE(props->playingCutScene());
  EXPECT_FALSE(tv.scene->activeSelf());
  EXPECT_TRUE(player->activeSelf());
  EXPECT_TRUE(props->gameScreen->activeSelf());
  EXPECT_TRUE(actionBtn->activeSelf()) << "UseItem hides it; the end of the cut scene shows it again";
  EXPECT_FALSE(tv.prop->activeSelf());
  // The button is judged after a further frame, so that it has had the chance to look at the props
  // again.
  world->frame();
  EXPECT_FALSE(button->activeSelf()) << "the use is spent";
}

TEST_F(PropsButton, AnEnablerPropPlaysNoCutSceneOfItsOwn) {
  CutScene tv = cutScene(true);
  startWithCoins(0);
  props->UseProp();
  EXPECT_FALSE(props->playingCutScene());
  EXPECT_TRUE(player->activeSelf());
  EXPECT_TRUE(props->gameScreen->activeSelf());
  EXPECT_TRUE(tv.scene->activeSelf()) << "its scene is the scene's own to end";
}

}  // namespace
}  // namespace renovo::test
