// The sounds of the player's actions on their own audio source: each action its clip, the
// coins' chime both ways, silence where the dust and the cut grass speak for themselves,
// and the ambience that follows the player indoors and out.
#include "gameplay/action_sounds.hpp"
#include "gameplay/ambience.hpp"
#include "gameplay/animate_item.hpp"
#include "gameplay/door_handler.hpp"
#include "gameplay/placement_fixture.hpp"
#include "platform/animation.hpp"
#include "platform/mesh.hpp"

namespace renovo::test {
namespace {

using gameplay::ActionSounds;
using gameplay::Ambience;
using gameplay::Animate_Item;
using gameplay::Door_Handler;

// Eighty samples of silence at 8000 a second, 10 ms in all. Only the name matters, as it is what
// lastClip() reports.
std::shared_ptr<AudioClip> clipNamed(const std::string& name) {
  auto clip = std::make_shared<AudioClip>(8000, 1, std::vector<std::int16_t>(80, 0));
  clip->setName(name);
  return clip;
}

// Adds the actions' sounds to the placement scene. They play on a source of their own, so the
// tests can count them apart from the clicks of the controller's source, audio.
class ActionSoundsTest : public Placement {
 protected:
  void SetUp() override {
    // The base builds the scene first; make() needs it.
    Placement::SetUp();
    GameObject* o = make("Sounds");
    sounds = o->addComponent<ActionSounds>();
    sound = o->addComponent<AudioSource>();
    // Keeps the source from playing by itself, so that playCount() starts from 0.
    sound->playOnAwake = false;
    // Gives each field a clip with a different name, so the last clip tells which field was used.
    // The first entry spells out the pair type and the others take it over.
    for (auto [field, clip] : {std::pair{&ActionSounds::pickUp, "lift"},
                               {&ActionSounds::takePaint, "bucket"},
                               {&ActionSounds::paint, "paint"},
                               {&ActionSounds::paper, "paper"},
                               {&ActionSounds::tile, "tile"},
                               {&ActionSounds::place, "place"},
                               {&ActionSounds::refuse, "refuse"},
                               {&ActionSounds::doorOpen, "door_open"},
                               {&ActionSounds::doorClose, "door_close"},
                               {&ActionSounds::coinsGained, "coin"},
                               {&ActionSounds::coinsSpent, "spend"}})
      sounds->*field = clipNamed(clip);
  }
  void act(GameObject* target) {
    // The frame lets the game find what the player is aiming at. The check that follows makes sure
    // the button acts on the intended target and not on something left from before.
    world->frame();
    ASSERT_EQ(refs->currentInteractingItem.get(), target);
    ui->ActionBtnClicked();
  }
  // The last clip of the actions' source, "none" before the first.
  std::string lastAction() const { return sound->playCount() ? sound->lastClip() : "none"; }
  // Starts with one plain material for paint, paper or tiles to replace.
  GameObject* surface(const std::string& name, const std::string& tag) {
    GameObject* s = item(name, tag);
    s->getComponent<MeshRenderer>()->setMaterials({namedMaterial("old", Color::white())});
    return s;
  }
  // The colour sits on a child named Paint, not on the bucket itself.
  GameObject* bucket() {
    GameObject* b = item("Bucket", "paint");
    make("Paint", b)
        ->addComponent<MeshRenderer>()
        ->setMaterial(namedMaterial("blue paint", Color(0.2f, 0.3f, 0.9f, 1)));
    return b;
  }

  ActionSounds* sounds = nullptr;
  AudioSource* sound = nullptr;
};

// The cases share one scene and run in order, so each one cleans up after itself. The pairs 25 and
// 24, 30 and 29 mark the exact price of wallpaper and tiles: one coin less and the action is
// refused.
TEST_F(ActionSoundsTest, EachActionPlaysItsClipOnce) {
  struct Case {
    const char* what;
    int coins;
    Tools tool;
    const char* tag;
    const char* clip;  // "none": the action is silent here
  };
  const Case cases[] = {
      {"a sale itself is silent", 0, Tools::SellingMachine, "moveable", "none"},
      {"so is the sale of a wall", 0, Tools::SellingMachine, "wall", "none"},
      {"furniture is lifted", 0, Tools::EmptyHand, "moveable", "lift"},
      {"a wall is papered", 25, Tools::Wallpaper, "wall", "paper"},
      {"a floor is tiled", 30, Tools::FloorTiles, "floor", "tile"},
      {"too few coins for wallpaper", 24, Tools::Wallpaper, "wall", "refuse"},
      {"too few coins for tiles", 29, Tools::FloorTiles, "floor", "refuse"},
      {"dirt is swept in silence", 0, Tools::Broom, "dirt", "none"},
      {"grass is cut in silence", 0, Tools::GrassCutter, "grass", "none"},
      {"litter has the controller's own clip", 0, Tools::EmptyHand, "garbage", "none"},
      {"a door has the controller's own clip", 0, Tools::EmptyHand, "door", "none"},
      {"a wall with nothing to apply", 0, Tools::Broom, "wall", "none"},
      {"paint is taken from a bucket", 0, Tools::PaintRoller, "paint", "bucket"},
  };
  startWithCoins(0);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string tag = c.tag;
    GameObject* target = tag == "paint" ? bucket() : surface(std::string("Target ") + c.what, tag);
    // Only what carries this component can be lifted, and a door needs its animator and handler.
    if (tag == "moveable") target->addComponent<ObjectMove>();
    if (tag == "door") {
      target->addComponent<Animator>();
      target->addComponent<Door_Handler>();
    }
    // Set directly, past AddCoins, so that each case has exactly its own balance whatever the one
    // before earned or spent.
    ui->totalCoins = c.coins;
    world->frame();  // the coins' own chime for the new balance
    hold(c.tool);
    // Counted after the chime for the balance. Coins that the action itself earns or spends chime
    // only on the next frame, so they do not add to this case's count.
    const int before = sound->playCount();
    act(target);
    EXPECT_EQ(sound->playCount() - before, std::string(c.clip) == "none" ? 0 : 1);
    if (std::string(c.clip) != "none") {
      EXPECT_EQ(sound->lastClip(), c.clip);
    }
    // Furniture still in hand would carry over into the next case.
    if (game->selectedObject) ui->CancelMovingObj();
    // Takes the target out of the player's aim, so that the next one is found.
    target->setActive(false);
  }
}

// One dip in the bucket is enough for one surface, so the second stroke finds the roller dry.
TEST_F(ActionSoundsTest, TheRollerPaintsWithASoundOfItsOwn) {
  startWithCoins(0);
  hold(Tools::PaintRoller);
  for (const char* tag : {"wall", "floor"}) {
    SCOPED_TRACE(tag);
    GameObject* b = bucket();
    act(b);
    // The bucket has to go, or the player would still be aiming at it instead of the surface.
    b->setActive(false);
    GameObject* s = surface(std::string("Painted ") + tag, tag);
    act(s);
    EXPECT_EQ(sound->lastClip(), "paint");
    const int played = sound->playCount();
    act(s);
    EXPECT_EQ(sound->playCount(), played) << "a dry roller paints nothing and makes no sound";
    s->setActive(false);
  }
}

// The chime follows a change of balance noticed in a frame, whatever caused it. 100 and 40 make
// 140, and the wallpaper at 25 leaves 115.
TEST_F(ActionSoundsTest, TheCoinsChimeUpAndDownButNotForTheStartingBalance) {
  startWithCoins(100);
  world->frame();
  EXPECT_EQ(sound->playCount(), 0) << "the balance the screen opens with";
  ui->AddCoins(40);
  world->frame();
  EXPECT_EQ(lastAction(), "coin");
  world->frame();
  EXPECT_EQ(sound->playCount(), 1) << "once per change";
  GameObject* toPaper = surface("Wall To Paper", "wall");
  hold(Tools::Wallpaper);
  act(toPaper);
  // The purchase is made in act(), but its chime needs one more frame.
  world->frame();
  EXPECT_EQ(ui->totalCoins, 115);
  EXPECT_EQ(lastAction(), "spend");
}

TEST_F(ActionSoundsTest, PlacingSoundsWhereTheSpotTakesItAndRefusesWhereItDoesNot) {
  struct Case {
    const char* what;
    int coins;
    bool acceptable;
    const char* clip;
  };
  for (const Case c : {Case{"a free spot", 100, true, "place"}, Case{"a crate in the way", 100, false, "refuse"},
                       Case{"too few coins", 10, true, "refuse"}}) {
    SCOPED_TRACE(c.what);
    // Builds the fixture anew for each case, since a placed sofa, a crate or a spent balance would
    // affect the next.
    TearDown();
    SetUp();
    startWithCoins(c.coins);
    GameObject* o = placeable("Sofa", Vec3(3, 0.2f, 1), {.isNew = true, .price = 40});
    // Stands on the very spot of the sofa, so the placement is blocked although the 100 coins
    // would cover its price of 40.
    if (!c.acceptable) solid("Crate", Vec3(3, 0.2f, 1), Vec3(0.3f), FurnitureLayer);
    lookAtSky();
    pickUp(o);
    world->frame();
    // Checked before placing, so that the clip found afterwards is known to be a new one and not
    // left over.
    EXPECT_EQ(lastAction(), "lift");
    ui->PlaceObject();
    EXPECT_EQ(lastAction(), c.clip);
  }
}

// The same button opens and then closes, and each press has its own clip.
TEST_F(ActionSoundsTest, TheOpenButtonSoundsTheDoorOpeningAndClosing) {
  startWithCoins(0);
  GameObject* leaf = item("Leaf", "door");
  leaf->addComponent<Animator>();
  leaf->addComponent<Door_Handler>();
  // One frame makes the leaf the item the player is aiming at, which OpenDoor works on.
  world->frame();
  ui->OpenDoor();
  EXPECT_EQ(lastAction(), "door_open");
  ui->OpenDoor();
  EXPECT_EQ(lastAction(), "door_close");
  EXPECT_EQ(audio->lastClip(), "click") << "the controller's own source only clicks";
}

// The relay works a door the player is not aiming at; the swing must still be heard, once for each
// use.
TEST_F(ActionSoundsTest, ADoorWorkedFromAfarSoundsItsSwing) {
  startWithCoins(0);
  GameObject* leaf = make("Far Leaf");
  leaf->addComponent<Animator>();
  leaf->addComponent<Door_Handler>();
  auto* relay = make("Relay")->addComponent<Animate_Item>();
  relay->animObj = leaf;
  world->frame();
  relay->UseItem();
  EXPECT_EQ(lastAction(), "door_open");
  relay->UseItem();
  EXPECT_EQ(lastAction(), "door_close");
  // Two uses, two sounds: the door is not announced a second time by another path.
  EXPECT_EQ(sound->playCount(), 2);
}

// A clip left empty in the scene must not stop the action: the roller still takes the paint, and
// the log says what is missing.
TEST_F(ActionSoundsTest, AMissingClipIsOneLineAndNoSound) {
  sounds->takePaint = nullptr;
  startWithCoins(0);
  GameObject* target = bucket();
  hold(Tools::PaintRoller);
  // Cleared just before the action, so that the line found comes from it.
  Log::clearCapture();
  act(target);
  EXPECT_TRUE(refs->tools[3]->getComponent<Tools_Handler>()->havePaint) << "the paint is taken all the same";
  EXPECT_EQ(sound->playCount(), 0);
  EXPECT_TRUE(loggedStartingWith("ActionSounds.play"));
}

TEST_F(ActionSoundsTest, TheAmbienceFollowsThePlayerOverTheFloors) {
  GameObject* room = make("Room Floor");
  // A floor 4 by 4 around the origin. The player's first spot at x = 10 is far outside it, the
  // second at (1.5, -1.5) within it near a corner.
  room->transform().setLocalScale(Vec3(4, 0.1f, 4));
  room->addComponent<MeshRenderer>()->setMesh(Mesh::primitive("box"));
  refs->floors.emplace_back(room);
  GameObject* player = make("Player");
  refs->player = player;
  auto* ambience = make("Ambience")->addComponent<Ambience>();
  auto* garden = make("Garden")->addComponent<AudioSource>();
  auto* rooms = make("Rooms")->addComponent<AudioSource>();
  // The volumes set here are the upper ends of the fade: each source moves between 0 and its own
  // value, not up to 1.
  garden->volume = 0.4f;
  rooms->volume = 0.6f;
  ambience->garden = garden;
  ambience->rooms = rooms;
  ambience->fadeSeconds = 1;
  player->transform().setPosition(Vec3(10, 1, 0));
  startWithCoins(0);
  EXPECT_FALSE(ambience->indoors());
  // No fade at the start: a game opened outdoors has the garden at full volume and the rooms
  // silent at once.
  EXPECT_FLOAT_EQ(garden->volume, 0.4f) << "the first frame sounds where the player stands";
  EXPECT_FLOAT_EQ(rooms->volume, 0);
  player->transform().setPosition(Vec3(1.5f, 1, -1.5f));
  // Ten frames are fewer than the one-second fade needs, so both sources must be heard in between;
  // the 120 frames after that complete it.
  for (int i = 0; i < 10; ++i) world->frame();
  EXPECT_TRUE(ambience->indoors());
  EXPECT_GT(garden->volume, 0) << "a fade, not a cut";
  EXPECT_LT(garden->volume, 0.4f);
  EXPECT_GT(rooms->volume, 0);
  world->runFrames(120);
  EXPECT_FLOAT_EQ(garden->volume, 0);
  EXPECT_FLOAT_EQ(rooms->volume, 0.6f) << "up to the scene's volume, no louder";
}

}  // namespace
}  // namespace renovo::test
