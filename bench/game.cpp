// One frame of the game's own logic, headless: the aim check and every component's step,
// in a scene of 10,000 aimable objects with the game and UI controllers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <unistd.h>

#include "device/sqlite_settings_store.hpp"
#include "engine/core/world.hpp"
#include "gameplay/animate_item.hpp"
#include "gameplay/classes.hpp"
#include "gameplay/game_handler.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/items_to_open.hpp"
#include "gameplay/object_move.hpp"
#include "gameplay/references.hpp"
#include "gameplay/tools_handler.hpp"
#include "gameplay/ui_handler.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/services.hpp"
#include "platform/ui.hpp"

namespace renovo {
namespace {

using namespace gameplay;

// Drops each line, so log output neither costs terminal time in the frame nor mixes with the
// benchmark's report.
class QuietLog final : public LogSink {
 public:
  void write(std::string_view) override {}
};

// buildScene deals these out in turn by index modulo nine, so neighbouring boxes differ in tag:
// item 50 gets 50 % 9 = 5, "wall".
const char* const tags[] = {"garbage", "dirt", "grass", "moveable", "door", "wall", "floor", "paint", "Untagged"};

// A 100 x 100 grid of boxes in front of the camera, one metre apart.
void buildScene(engine::World& world, int count) {
  Scene& scene = world.newEmptyScene("GamePlay");
  GameObject* camera = world.createObject("Camera", scene);
  // Off the grid's whole-metre columns by a quarter metre, and at the same 0.5 height as the box
  // centres.
  camera->transform().setPosition(Vec3(0.25f, 0.5f, 0));
  GameObject* canvas = world.createObject("Canvas", scene);
  canvas->addComponent<Canvas>();
  GameObject* crosshair = world.createObject("Crosshair", scene, &canvas->transform());
  crosshair->addComponent<Image>();
  GameObject* openBtn = world.createObject("Open", scene, &canvas->transform());
  GameObject* coins = world.createObject("Coins", scene, &canvas->transform());

  GameObject* controllers = world.createObject("Controllers", scene);
  auto* refs = controllers->addComponent<References>();
  auto* game = controllers->addComponent<Game_Handler>();
  auto* ui = controllers->addComponent<UI_Handler>();
  game->Main_Camera = &camera->transform();
  // Rows start at z = 2 and the camera stands at z = 0, so only the nearest few rows lie within
  // this length.
  game->Ray_length = 6;
  refs->headnob = crosshair;
  ui->itemText = world.createObject("Prompt", scene)->addComponent<Text3D>();
  ui->sellingMachinTxt = world.createObject("Price", scene)->addComponent<Text3D>();
  ui->openBtn = openBtn;
  ui->coinsTxt = coins->addComponent<Text>();
  // The tools go into refs->tools in the order of their enum values, so a tool's index in the list
  // equals its toolName.
  for (int i = 0; i < 7; ++i) {
    GameObject* tool = world.createObject("Tool", scene, &camera->transform());
    tool->addComponent<Tools_Handler>()->toolName = static_cast<Tools_Handler::Tools>(i);
    refs->tools.emplace_back(tool);
  }

  GameObject* house = world.createObject("House", scene);
  for (int i = 0; i < count; ++i) {
    GameObject* o = world.createObject("Item", scene, &house->transform());
    o->setTag(tags[i % std::size(tags)]);
    // Columns run from x = -50 to 49 and rows go away from z = 2: item 250 lands at x = 0, z = 4.
    o->transform().setPosition(Vec3(static_cast<float>(i % 100) - 50, 0.5f, static_cast<float>(i / 100) + 2));
    o->transform().setLocalScale(Vec3(0.5f));
    o->addComponent<BoxCollider>();
    o->addComponent<MeshRenderer>();
    auto* item = o->addComponent<Interactable_Item>();
    item->itemDescription = "Item";
    item->isSaleAble = true;
    item->price = i;
    // The three remainders never meet on one item. Of 10,000 items, 1,000 open, 1,000 move and 100
    // animate.
    if (i % 10 == 0) o->addComponent<Items_to_Open>();
    if (i % 10 == 3) o->addComponent<ObjectMove>();
    if (i % 100 == 7) o->addComponent<Animate_Item>();
  }
}

// aimed: the crosshair rests on an item; else on the open sky.
void BM_GameFrame(benchmark::State& state) {
  QuietLog quiet;
  Log::setSink(&quiet);
  Log::setCaptureEnabled(false);
  char dir[] = "/tmp/renovo-bench-game-XXXXXX";
  // mkdtemp writes the final name over the X's, so dir has to be a writable array, not a pointer
  // to a literal.
  if (!mkdtemp(dir)) {
    state.SkipWithError("no temporary directory");
    return;
  }
  const std::string database = std::string(dir) + "/settings.sqlite";
  {
    // This block ends before the clean-up below, so the store is destroyed before its database
    // file is removed.
    device::SqliteSettingsStore store(database);
    Services saved = Services::current();
    // A copy with only the settings replaced; the other services stay as they were, and saved is
    // put back afterwards.
    Services services = saved;
    services.settings = &store;
    Services::install(services);
    {
      registerGameplayClasses();
      // The inner block destroys the world while the temporary store is still installed and alive.
      engine::World world("");
      buildScene(world, static_cast<int>(state.range(0)));
      Game_Handler* game = Game_Handler::sharedInstance.get();
      // Turned before the untimed frames, so the aim check already works with the final direction
      // when timing starts.
      if (state.range(1) == 0) game->Main_Camera->setEulerAngles(Vec3(-90, 0, 0));
      world.runFrames(2);
      for (auto _ : state) world.frame();
      // Taken from what the aim check found, not from the argument, so a wrongly aimed run shows
      // in the report.
      state.SetLabel(References::sharedInstance->currentInteractingItem ? "aimed at an item" : "aimed at nothing");
    }
    Services::install(saved);
  }
  // rmdir takes only an empty directory, so the file goes first.
  std::remove(database.c_str());
  rmdir(dir);
  Log::setSink(nullptr);
}
BENCHMARK(BM_GameFrame)->Args({10000, 1})->Args({10000, 0})->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace renovo
