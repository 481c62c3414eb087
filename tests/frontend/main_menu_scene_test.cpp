// The shipped main menu: the generated house stands behind it as plain meshes, the same
// house the game is played in, and its music loops on the menu controller's source.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>

#include "ads/classes.hpp"
#include "engine/core/world.hpp"
#include "engine/render/sky.hpp"
#include "frontend/classes.hpp"
#include "frontend/menu_handler.hpp"
#include "gameplay/classes.hpp"
#include "platform/audio.hpp"
#include "platform/log.hpp"
#include "platform/rendering.hpp"
#include "platform/services.hpp"
#include "services/classes.hpp"
#include "support/memory_services.hpp"

namespace renovo::test {
namespace {

template <class F>
void eachObject(Transform& t, F&& f) {
  f(t.gameObject());
  for (Transform* c : t.children()) eachObject(*c, f);
}

// What a renderer shows and where, rounded to a millimetre so that the two scenes compare.
using Look = std::tuple<long, long, long, std::string>;
Look lookOf(GameObject& o, MeshRenderer& r) {
  const Vec3 p = o.transform().position();
  std::string materials;
  for (const auto& m : r.materials()) materials += (m ? m->name() : std::string("-")) + ",";
  auto mm = [](float v) { return std::lround(v * 1000.0f); };
  return {mm(p.x), mm(p.y), mm(p.z), materials};
}

class MainMenuScene : public ::testing::Test {
 protected:
  void SetUp() override {
    gameplay::registerGameplayClasses();
    frontend::registerFrontendClasses();
    ads::registerAdsClasses();
    studio::registerStudioServiceClasses();
    saved = installMemorySettings(settings);
  }
  void TearDown() override {
    world.reset();
    Services::install(saved);
  }
  void load(int buildIndex) {
    world.reset();
    world = std::make_unique<engine::World>(RENOVO_SOURCE_DIR "/content");
    ASSERT_TRUE(world->loadSceneNow(buildIndex)) << (Log::captured().empty() ? "" : Log::captured().back());
  }

  MemorySettings settings;
  Services saved;
  std::unique_ptr<engine::World> world;
};

TEST_F(MainMenuScene, ShowsTheGamesHouseAsPlainMeshes) {
  ASSERT_NO_FATAL_FAILURE(load(0));
  GameObject* house = world->find("House");
  ASSERT_NE(house, nullptr) << "the menu places no house";
  for (const char* part : {"Hall/Floor", "Exterior/Ground", "Kitchen/Ceiling"})
    EXPECT_NE(world->find(std::string("House/") + part), nullptr) << part;

  // Only shapes and the sky behind them: nothing to aim at, pick up, walk into or click.
  std::map<Look, int> menuLooks;
  std::vector<Color> menuSky;
  eachObject(house->transform(), [&](GameObject& o) {
    EXPECT_EQ(o.tag(), "Untagged") << o.path();
    EXPECT_EQ(o.layer(), 0) << o.path();
    for (const auto& c : o.components()) {
      if (auto* sky = dynamic_cast<engine::Sky*>(c.get())) {
        menuSky = {sky->zenith, sky->horizon, sky->ground};
        continue;
      }
      auto* r = dynamic_cast<MeshRenderer*>(c.get());
      EXPECT_NE(r, nullptr) << o.path() << " has " << c->describe();
      if (r) ++menuLooks[lookOf(o, *r)];
    }
  });
  ASSERT_GT(menuLooks.size(), 100u);
  EXPECT_FALSE(menuSky.empty()) << "the backdrop brings no sky";

  // Every mesh of the backdrop stands where the game's house has the same one.
  ASSERT_NO_FATAL_FAILURE(load(1));
  std::map<Look, int> gameLooks;
  for (GameObject* root : world->activeScene()->roots())
    eachObject(root->transform(), [&](GameObject& o) {
      if (auto* r = o.getComponent<MeshRenderer>()) ++gameLooks[lookOf(o, *r)];
    });
  // Under the same sky as the game's.
  engine::Sky* gameSky = engine::Sky::find();
  ASSERT_NE(gameSky, nullptr);
  EXPECT_EQ(menuSky, (std::vector<Color>{gameSky->zenith, gameSky->horizon, gameSky->ground}));
  for (const auto& [look, count] : menuLooks) {
    auto found = gameLooks.find(look);
    EXPECT_TRUE(found != gameLooks.end() && found->second >= count)
        << std::get<3>(look) << " at " << std::get<0>(look) << "," << std::get<1>(look) << "," << std::get<2>(look)
        << " is not in the game's house";
  }
}

TEST_F(MainMenuScene, LoopsItsMusicOnTheControllersBackgroundSource) {
  ASSERT_NO_FATAL_FAILURE(load(0));
  world->frame();
  auto* menu = world->find("Menu") ? world->find("Menu")->getComponent<frontend::Menu_Handler>() : nullptr;
  ASSERT_NE(menu, nullptr);
  ASSERT_NE(menu->bgMusic.get(), nullptr);
  auto* music = menu->bgMusic->getComponent<AudioSource>();
  ASSERT_NE(music, nullptr);
  ASSERT_NE(music->clip, nullptr) << "the music clip did not load";
  EXPECT_EQ(music->clip->name(), "music_loop");
  EXPECT_GT(music->clip->length(), 2.0f);
  EXPECT_TRUE(music->loop);
  EXPECT_TRUE(music->isPlaying());
  // The click is a separate source, so a click never cuts the music.
  EXPECT_NE(menu->getComponent<AudioSource>(), music);
}

}  // namespace
}  // namespace renovo::test
