// The marks the house leaves: swept dirt leaves a dust cloud that fades out and goes, a sale
// a "Sold" sign that rises, fades in, fades out and goes. Both are the game's own templates,
// stand outside the house and the bought items, and never meet the aim ray.
#include <string>

#include "engine/core/resource_cache.hpp"
#include "gameplay/alpha_steps.hpp"
#include "gameplay/fading_marks.hpp"
#include "gameplay/game_scene_fixture.hpp"
#include "gameplay/put_it_off.hpp"
#include "gameplay/put_it_on.hpp"
#include "platform/sprite.hpp"

namespace renovo::test {
namespace {

using gameplay::FadingMarks;
using gameplay::Put_it_Off;
using gameplay::Put_it_On;

// Sets up a scene with a house, a holder for bought items and the two mark templates. The tests
// trigger a mark through an item's interaction and then follow the copy it leaves until that copy
// is gone.
class Marks : public GameScene {
 public:
  void SetUp() override {
    GameScene::SetUp();
    // A material names its picture through the world's resources, which are the fixture's.
    world->resources().add(Sprite::Kind, gameContent().load(Sprite::Kind, "dust_puff"));
    refs->dustCloud = template_("DustCloud");
    refs->soldSign = template_("SoldSign");
    // Stops the test here if a name is missing or loads as something other than a template, since
    // the tests would then find no marks.
    ASSERT_TRUE(refs->dustCloud && refs->soldSign);
    house = make("House");
    refs->house = house;
    newItems = make("New Items");
    refs->newItems = newItems;
  }
  // One cache for all tests of the class, so the content is loaded once. The templates are
  // therefore shared between tests, and a test must leave them unchanged.
  static engine::ResourceCache& gameContent() {
    static engine::ResourceCache cache(RENOVO_SOURCE_DIR "/content");
    return cache;
  }
  // Gives null when the loaded resource is not a template.
  static std::shared_ptr<Template> template_(const std::string& name) {
    return std::dynamic_pointer_cast<Template>(gameContent().load(Template::Kind, name));
  }

  // An item of the house, under a group as the save walks them.
  GameObject* houseItem(const std::string& name, const std::string& tag, Vec3 at, Vec3 size) {
    // The first call makes the group and later calls reuse it as the house's first child.
    GameObject* group = house->transform().childCount() ? &house->transform().child(0)->gameObject()
                                                         : make("Group", house);
    GameObject* o = item(name, tag);
    o->transform().setParent(&group->transform(), false);
    // Placed after the change of parent, which does not keep the world position; in the other
    // order the given point could be lost.
    o->transform().setPosition(at);
    o->transform().setLocalScale(size);
    // With the box mesh the scale is the item's size, so its top is the centre plus half the
    // height. The sign's height is checked against that.
    o->getComponent<MeshRenderer>()->setMesh(Mesh::primitive("box"));
    return o;
  }

  // Copies of the template standing at the top of the scene (a mark under anything else
  // is not counted, and would be a fault).
  static std::vector<GameObject*> copiesOf(const std::string& name) {
    std::vector<GameObject*> out;
    for (GameObject* root : allRootObjects())
      if (root->name() == name + "(Clone)" && root->alive()) out.push_back(root);
    return out;
  }
  // The alpha the mark's fades step, in 8-bit units.
  static int alphaOf(GameObject& mark) {
    // Inactive children are searched as well, so a look that is switched off would still be found.
    auto* look = mark.getComponentInChildren<MeshRenderer>(true);
    return gameplay::toRgba32(look->sharedMaterial()->getColor("_Color")).a;
  }
  void runFor(double seconds) {
    const double end = world->clock().gameTime + seconds;
    while (world->clock().gameTime < end - 1e-9) world->frame();
  }
  // Runs until `mark` is gone, recording the alpha it shows each frame; false if it stays.
  bool watchUntilGone(GameObject* mark, double atMost, std::vector<int>& alphas) {
    // The reference turns empty when the object is destroyed, while the plain pointer would be
    // left dangling.
    Ref<GameObject> watched(mark);
    const double end = world->clock().gameTime + atMost;
    while (watched && world->clock().gameTime < end) {
      alphas.push_back(alphaOf(*watched));
      world->frame();
    }
    return !watched;
  }
  static bool hasCollider(GameObject& mark) { return !mark.getComponentsInChildren<Collider>(true).empty(); }

  GameObject* house = nullptr;
  GameObject* newItems = nullptr;
};

// Follows one cloud from the sweep to its end, then sweeps again to show that the first fade left
// nothing behind in the template.
TEST_F(Marks, SweptDirtLeavesADustCloudThatFadesOutAndGoesOutsideTheHouseAndTheAimRay) {
  startWithCoins(0);
  GameObject* dirt = houseItem("Mud", "dirt", Vec3(0.5f, 0.02f, 2), Vec3(0.8f, 0.02f, 0.8f));
  hold(Tools::Broom);
  // The mark is made within this call, so it can be looked for without running a frame.
  desc(dirt).Interact_with_Item();
  ASSERT_EQ(copiesOf("DustCloud").size(), 1u);
  GameObject* cloud = copiesOf("DustCloud")[0];
  EXPECT_EQ(cloud->transform().position(), dirt->transform().position());
  EXPECT_EQ(cloud->transform().parent(), nullptr) << "at the top of the scene, where the save does not look";
  EXPECT_FALSE(hasCollider(*cloud));
  const int start = alphaOf(*cloud);
  EXPECT_GT(start, 0) << "it is seen before it fades";

  // The aim ray goes through it to what lies behind.
  GameObject* behind = item("Behind", "garbage", 2.5f);
  behind->transform().setPosition(Vec3(0.5f, 0.3f, 2.5f));
  camera->transform().lookAt(Vec3(0.5f, 0.3f, 2.5f));
  world->frame();
  EXPECT_EQ(refs->currentInteractingItem.get(), behind);

  std::vector<int> alphas;
  // Read now, because the cloud no longer exists after the wait.
  const float lifetime = FadingMarks::lifetime(*cloud);
  ASSERT_TRUE(watchUntilGone(cloud, lifetime + 0.1, alphas)) << "it goes once faded";
  EXPECT_GE(world->clock().gameTime, lifetime - 0.05);
  // Sorted when read backwards means that the alpha never rises from one frame to the next; equal
  // neighbours are allowed, since a step lasts several frames.
  EXPECT_TRUE(std::is_sorted(alphas.rbegin(), alphas.rend())) << "only ever fading out";
  EXPECT_EQ(alphas.front(), start);
  EXPECT_EQ(alphas.back(), 0) << "faded out before it goes";
  EXPECT_EQ(newItems->transform().childCount(), 0u);

  // The template's own look is untouched: the next cloud starts as the first did.
  GameObject* more = houseItem("More Mud", "dirt", Vec3(-0.5f, 0.02f, 2), Vec3(0.5f, 0.02f, 0.5f));
  desc(more).Interact_with_Item();
  ASSERT_EQ(copiesOf("DustCloud").size(), 1u);
  // Were the fade to write to the template's own material, this cloud would start at the alpha the
  // first one ended with.
  EXPECT_EQ(alphaOf(*copiesOf("DustCloud")[0]), start);
}

// Checks the sign's place and turn at the moment of the sale, then its whole run of alpha values.
TEST_F(Marks, ASaleLeavesASoldSignThatRisesFacingThePlayerFadesInThenOutAndGoes) {
  startWithCoins(0);
  GameObject* chair = houseItem("Chair", "moveable", Vec3(1, 0.4f, 3), Vec3(0.6f, 0.8f, 0.6f));
  desc(chair).price = 40;
  hold(Tools::SellingMachine);
  desc(chair).Interact_with_Item();
  ASSERT_EQ(copiesOf("SoldSign").size(), 1u);
  GameObject* sign = copiesOf("SoldSign")[0];
  EXPECT_EQ(sign->transform().parent(), nullptr);
  EXPECT_FALSE(hasCollider(*sign));
  const Vec3 at = sign->transform().position();
  EXPECT_NEAR(at.x, 1, 1e-4);
  EXPECT_NEAR(at.z, 3, 1e-4);
  // The chair's centre is at 0.4 and it is 0.8 high, so its top is at 0.4 + 0.4 = 0.8, and the gap
  // comes on top of that.
  EXPECT_NEAR(at.y, 0.8f + FadingMarks::SignGap, 1e-4) << "just over the chair's top";
  // Its face (-z) looks back at the camera.
  const Vec3 toEye = camera->transform().position() - at;
  const Vec3 face = -sign->transform().forward();
  // The height is taken out of the direction to the camera, so the sign has to turn about the
  // upright axis only. A product above 0.999 means within about 2.6 degrees.
  EXPECT_GT(glm::dot(glm::normalize(Vec3(toEye.x, 0, toEye.z)), face), 0.999f);
  EXPECT_EQ(alphaOf(*sign), 0) << "it comes in from nothing";

  std::vector<int> alphas;
  ASSERT_TRUE(watchUntilGone(sign, FadingMarks::lifetime(*sign) + 0.1, alphas));
  // Finds the first frame at the highest alpha. What comes before it must only rise; what follows,
  // including the frames that stay at the top, must only fall.
  const auto top = std::max_element(alphas.begin(), alphas.end());
  EXPECT_EQ(*top, 255) << "fully shown";
  EXPECT_TRUE(std::is_sorted(alphas.begin(), top)) << "fading in";
  // Walks from the last frame back to the top one, so a falling run reads as a rising one.
  EXPECT_TRUE(std::is_sorted(std::make_reverse_iterator(alphas.end()), std::make_reverse_iterator(top)))
      << "then out";
  EXPECT_EQ(alphas.back(), 0);
  // More than 30 frames at full alpha, so the fade out does not begin as soon as the fade in has
  // ended.
  EXPECT_GT(std::count(alphas.begin(), alphas.end(), 255), 30) << "it stays to be read";
}

// The wall is 3 high with its centre at 1.5, so a sign over its top would start above 3. Here the
// height is taken from the camera's eyes instead.
TEST_F(Marks, TheSignRisesAndStaysInSightOverATallItem) {
  startWithCoins(0);
  GameObject* wall = houseItem("Wall", "wall", Vec3(0, 1.5f, 3), Vec3(4, 3, 0.2f));
  hold(Tools::SellingMachine);
  desc(wall).Interact_with_Item();
  ASSERT_EQ(copiesOf("SoldSign").size(), 1u);
  GameObject* sign = copiesOf("SoldSign")[0];
  const float eye = camera->transform().position().y;
  EXPECT_NEAR(sign->transform().position().y, eye + FadingMarks::OverEyes, 1e-4) << "not at the wall's top";
  const float startY = sign->transform().position().y;
  runFor(1);
  // Checked through a reference, so that a sign already gone after one second fails the test
  // before its position is read.
  Ref<GameObject> watched(sign);
  ASSERT_TRUE(watched);
  EXPECT_GT(sign->transform().position().y, startY + 0.1f) << "rising";
}

// Both templates may be null: the dirt is still removed and the chair still sold, and only the
// marks are left out.
TEST_F(Marks, WithoutTemplatesNothingIsLeftAndTheRulesRunAsBefore) {
  refs->dustCloud = nullptr;
  refs->soldSign = nullptr;
  startWithCoins(0);
  GameObject* dirt = houseItem("Mud", "dirt", Vec3(0, 0.02f, 2), Vec3(1, 0.02f, 1));
  hold(Tools::Broom);
  desc(dirt).Interact_with_Item();
  GameObject* chair = houseItem("Chair", "moveable", Vec3(1, 0.4f, 3), Vec3(0.6f, 0.8f, 0.6f));
  desc(chair).price = 40;
  hold(Tools::SellingMachine);
  desc(chair).Interact_with_Item();
  EXPECT_TRUE(desc(dirt).isDisable);
  EXPECT_TRUE(desc(chair).isSold);
  // All 40 coins come from the chair; sweeping the dirt pays nothing.
  EXPECT_EQ(ui->totalCoins, 40);
  EXPECT_TRUE(copiesOf("DustCloud").empty());
  EXPECT_TRUE(copiesOf("SoldSign").empty());
}

TEST_F(Marks, AMarkLastsUntilItsLongestFadeCanHaveEnded) {
  // The settings of one fader: its direction, step, interval and start delay.
  struct FadeSetting {
    bool in;
    int step;
    float time;
    float delay;
  };
  struct Case {
    const char* name;
    std::vector<FadeSetting> fades;
    float lifetime;
    int lines;  // logged for fades that never end
  };
  // A step of 50 needs 6 steps, as 5 reach only 250, so 0.3 + 6 * 0.1 = 0.9. In the last case the
  // fade by 0 would never end, so only the other counts: 1 + 0.2 = 1.2.
  const Case cases[] = {
      {"no fade", {}, 0, 0},
      {"one fade out, 255 in steps of 51", {{false, 51, 0.1f, 0}}, 0.5f, 0},
      {"a step that does not divide 255 takes one more", {{false, 50, 0.1f, 0.3f}}, 0.9f, 0},
      {"in, then out later", {{true, 51, 0.05f, 0}, {false, 17, 0.05f, 1.5f}}, 2.25f, 0},
      {"a fade by 0 is left out", {{true, 0, 0.1f, 0}, {false, 255, 0.2f, 1}}, 1.2f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject* mark = make("Mark");
    GameObject* look = make("Look", mark);
    look->addComponent<MeshRenderer>();
    for (const FadeSetting& f : c.fades) {
      // A generic lambda, since the two fader classes have the same field names but are different
      // types.
      auto set = [&](auto* fade) {
        fade->item = look;
        fade->_alpha = static_cast<std::uint8_t>(f.step);
        fade->time = f.time;
        fade->delayToStart = f.delay;
      };
      if (f.in) set(look->addComponent<Put_it_On>());
      else set(look->addComponent<Put_it_Off>());
    }
    // Cleared after the mark is built, so that only lines from the lifetime calculation are
    // counted.
    Log::clearCapture();
    EXPECT_NEAR(FadingMarks::lifetime(*mark), c.lifetime, 1e-5);
    EXPECT_EQ(static_cast<int>(Log::captured().size()), c.lines);
    if (c.lines) {
      EXPECT_TRUE(loggedStartingWith("FadingMarks: Look fades by 0 and never ends"));
    }
    destroy(mark);
  }
}

// Loads the real templates in a world of their own, without the game scene, and checks what the
// marks rely on: no collider for the aim ray to hit, no item data, and a material whose colour can
// be faded.
TEST(MarkTemplates, EachFadesAMeshWithAColourAndCarriesNoCollider) {
  // The templates name their components by class, so the classes must be registered before the
  // templates are loaded.
  gameplay::registerGameplayClasses();
  engine::World world(RENOVO_SOURCE_DIR "/content");
  world.newEmptyScene("marks");
  for (const char* name : {"DustCloud", "SoldSign"}) {
    SCOPED_TRACE(name);
    auto mark = Resources::load<Template>(name);
    ASSERT_NE(mark, nullptr);
    GameObject* copy = instantiate(*mark);
    EXPECT_TRUE(copy->getComponentsInChildren<Collider>(true).empty());
    EXPECT_TRUE(copy->getComponentsInChildren<Interactable_Item>(true).empty());
    std::vector<GameObject*> faded;
    // Collects the targets of both kinds of fader. A template with neither would leave the list
    // empty and pass the loop unchecked, hence the assertion after it.
    for (auto* f : copy->getComponentsInChildren<Put_it_On>(true)) faded.push_back(f->item.get());
    for (auto* f : copy->getComponentsInChildren<Put_it_Off>(true)) faded.push_back(f->item.get());
    ASSERT_FALSE(faded.empty());
    for (GameObject* item : faded) {
      ASSERT_NE(item, nullptr);
      EXPECT_TRUE(item->transform().isChildOf(copy->transform())) << "its own look, not another's";
      auto* look = item->getComponent<MeshRenderer>();
      ASSERT_NE(look, nullptr);
      ASSERT_NE(look->sharedMaterial(), nullptr);
      // The fades write the alpha of this property, so a material without it would show no change.
      EXPECT_TRUE(look->sharedMaterial()->hasProperty("_Color"));
    }
    EXPECT_GT(FadingMarks::lifetime(*copy), 1) << "long enough to be seen";
    EXPECT_LT(FadingMarks::lifetime(*copy), 4) << "short enough not to stand about";
  }
}

}  // namespace
}  // namespace renovo::test
