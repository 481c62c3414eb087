// The save game as the game runs it: writing the house of 10,000 items (100 groups of 100)
// and 2,000 bought objects to the save file, and loading it back into the scene, bought
// objects recreated from their template, also with the frame after it. Bytes per second
// are the file's. Beside it, a crafted save of N bought objects all on one spot: the load
// and the 30 frames after it.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "device/local_files.hpp"
#include "engine/core/scene_file.hpp"
#include "engine/core/world.hpp"
#include "gameplay/classes.hpp"
#include "gameplay/game_handler.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/references.hpp"
#include "gameplay/save_file.hpp"
#include "platform/log.hpp"
#include "platform/services.hpp"
#include "tests/support/memory_settings.hpp"

namespace renovo {
namespace {

using namespace gameplay;

constexpr int kGroups = 100;
constexpr int kPerGroup = 100;
constexpr int kBought = 2'000;

class QuietLog final : public LogSink {
 public:
  void write(std::string_view) override {}
};

// A data directory, settings and a started game scene with the house and the purchases.
class SaveBench {
 public:
  // If mkdtemp fails, dir_ stays empty but the constructor still runs to its end. ready() is then
  // false, and each benchmark asks it before it measures.
  SaveBench() {
    // The sink is a member of this object, so the destructor has to take it out before quiet_ is
    // gone.
    Log::setSink(&quiet_);
    Log::setCaptureEnabled(false);
    // mkdtemp replaces the six X characters in place, so the pattern is a writable string and
    // holds the folder's real name afterwards.
    std::string pattern = "/tmp/renovo-bench-save-XXXXXX";
    if (::mkdtemp(pattern.data())) dir_ = pattern;
    files_ = std::make_unique<device::LocalFiles>(dir_);
    // The services found here are kept whole for the destructor. The installed copy differs from
    // them only in settings and files.
    saved_ = Services::current();
    Services s = saved_;
    s.settings = &settings_;
    s.files = files_.get();
    Services::install(s);
    registerGameplayClasses();
    world_ = std::make_unique<engine::World>("");
    Scene& scene = world_->newEmptyScene("GamePlay");
    GameObject* controllers = world_->createObject("Controllers", scene);
    refs_ = controllers->addComponent<References>();
    game_ = controllers->addComponent<Game_Handler>();
    GameObject* house = world_->createObject("House", scene);
    refs_->house = house;
    for (int g = 0; g < kGroups; ++g) {
      GameObject* group = world_->createObject("Group", scene, &house->transform());
      for (int i = 0; i < kPerGroup; ++i) {
        GameObject* o = world_->createObject("Item", scene, &group->transform());
        o->transform().setPosition(Vec3(static_cast<float>(i), 0.5f, static_cast<float>(g)));
        // Disables items 0, 7, 14 and so on up to 98, which makes 15 in each group and 1,500 in
        // the house.
        o->addComponent<Interactable_Item>()->isDisable = i % 7 == 0;
      }
    }
    newItems_ = world_->createObject("New Items", scene);
    refs_->newItems = newItems_;
    auto storage = std::make_unique<Scene>("storage", -1);
    engine::readSceneText(R"({"objects": [{"name": "Chair", "tag": "moveable", "components": [
        {"class": "BoxCollider"}, {"class": "Interactable_Item", "fields": {"listNumber": 1, "price": 40}}]}]})",
                          "bench", *storage, world_->resources());
    // The template takes ownership of the storage scene. Its chair has list number 1, the same
    // number the bought chairs get below.
    refs_->bedroom_prefabs = {std::make_shared<Template>(std::move(storage))};
    // What the shop sells: a body that placing can move, as the catalogue templates are.
    auto shop = std::make_unique<Scene>("storage", -1);
    engine::readSceneText(R"({"objects": [{"name": "Stool", "tag": "moveable", "layer": 8, "components": [
        {"class": "BoxCollider", "fields": {"size": [0.5, 0.6, 0.5], "center": [0, 0.3, 0]}}, {"class": "KinematicBody"},
        {"class": "Interactable_Item", "fields": {"listNumber": 9, "price": 15}},
        {"class": "ObjectMove", "fields": {"_layerMask": 4097}}]}]})",
                          "bench", *shop, world_->resources());
    refs_->other_prefabs = {std::make_shared<Template>(std::move(shop))};
    for (int i = 0; i < kBought; ++i) {
      GameObject* o = world_->createObject("Chair", scene, &newItems_->transform());
      // Lays the purchases out in 40 rows of 50, one unit apart, so no two share a spot: number
      // 123 stands at x 23, z 2.
      o->transform().setPosition(Vec3(static_cast<float>(i % 50), 0, static_cast<float>(i / 50)));
      auto* item = o->addComponent<Interactable_Item>();
      item->listNumber = 1;
      item->isDisable = i % 10 == 0;
    }
    // Runs the first frame here, so that no benchmark pays for it in its timing.
    world_->runFrames(1);
  }
  // The world goes first, while the settings and files it was built with are still installed. The
  // earlier services come back before the members they replace are destroyed.
  ~SaveBench() {
    world_.reset();
    Services::install(saved_);
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
    Log::setSink(nullptr);
  }

  Game_Handler& game() { return *game_; }
  engine::World& world() { return *world_; }
  // No separator is added, so the path lies inside dir_ only because SaveFileName brings its own
  // leading slash.
  std::string savePath() const { return dir_ + SaveFileName; }
  GameObject& newItems() { return *newItems_; }
  // On an error file_size returns the largest uintmax_t rather than 0, so the result means
  // something only after a save has succeeded.
  std::uintmax_t fileSize() const {
    std::error_code ignored;
    return std::filesystem::file_size(dir_ + SaveFileName, ignored);
  }
  bool ready() const { return !dir_.empty(); }
  // Back to no purchases, so each load makes the same objects.
  void clearPurchases() {
    while (newItems_->transform().childCount() > 0) destroy(&newItems_->transform().child(0)->gameObject());
  }

 private:
  QuietLog quiet_;
  test::MemorySettings settings_;
  std::string dir_;
  // Held by pointer because it can be built only once the constructor knows the folder's name.
  std::unique_ptr<device::LocalFiles> files_;
  Services saved_;
  std::unique_ptr<engine::World> world_;
  // This pointer and the two below it point into world_ and own nothing; they dangle once the
  // world is reset.
  References* refs_ = nullptr;
  Game_Handler* game_ = nullptr;
  GameObject* newItems_ = nullptr;
};

// The scene does not change between iterations, so the file size read after the loop holds for
// each save: 10 saves of a 1,000,000-byte file count as 10,000,000 bytes.
void BM_SaveHouse(benchmark::State& state) {
  SaveBench bench;
  if (!bench.ready()) return state.SkipWithError("no temporary directory");
  for (auto _ : state)
    if (!bench.game().SaveGame()) return state.SkipWithError("the save file could not be written");
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench.fileSize()));
  state.counters["file_bytes"] = static_cast<double>(bench.fileSize());
}
BENCHMARK(BM_SaveHouse)->Unit(benchmark::kMillisecond);

void BM_LoadHouse(benchmark::State& state) {
  SaveBench bench;
  if (!bench.ready() || !bench.game().SaveGame()) return state.SkipWithError("the save file could not be written");
  // The file already holds the 2,000 purchases; those the constructor made must go, or the first
  // load would start from a fuller scene than the later ones.
  bench.clearPurchases();
  for (auto _ : state) {
    bench.game().LoadGame();
    // Destroying the loaded objects is kept out of the time. No frame runs between loads here, so
    // the figure is that of LoadGame alone.
    state.PauseTiming();
    bench.clearPurchases();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bench.fileSize()));
  state.counters["file_bytes"] = static_cast<double>(bench.fileSize());
}
BENCHMARK(BM_LoadHouse)->Unit(benchmark::kMillisecond);

// The load and the frame after it, whose first physics step enters the bought objects'
// colliders into the broadphase together.
void BM_LoadHouseAndNextFrame(benchmark::State& state) {
  SaveBench bench;
  if (!bench.ready() || !bench.game().SaveGame()) return state.SkipWithError("the save file could not be written");
  bench.clearPurchases();
  // Gives the removal of the purchases an untimed frame, so that work it leaves for the next frame
  // is not charged to the first load. The loop does the same after each pass.
  bench.world().runFrames(1);
  for (auto _ : state) {
    bench.game().LoadGame();
    bench.world().runFrames(1);
    state.PauseTiming();
    bench.clearPurchases();
    bench.world().runFrames(1);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadHouseAndNextFrame)->Unit(benchmark::kMillisecond);

// The house as saved, with `count` bought stools all at one spot in its middle.
std::string crowdedSave(Save save, int count) {
  // The six lists run in parallel, entry i of each describing the same object, so they are cleared
  // and filled together. The save was passed by value, which leaves the caller's copy as it was.
  save.newItemPositions.clear();
  save.newItemrotations.clear();
  save.newItemprefabNumbers.clear();
  save.newItemlistNumbers.clear();
  save.newItemStatus.clear();
  save.paintUseNum.clear();
  for (int i = 0; i < count; ++i) {
    save.newItemPositions.push_back({25, 0, 20});
    save.newItemrotations.push_back({0, 0, 0});
    // Index 0 with list number 9 matches the stool, the only entry in other_prefabs.
    save.newItemprefabNumbers.push_back(0);
    save.newItemlistNumbers.push_back(9);
    save.newItemStatus.push_back(false);
    save.paintUseNum.push_back(0);
  }
  return writeSaveFile(save);
}

// Saves the house, reads it back, swaps its purchases for the crowd and writes the result over the
// same file, so that LoadGame takes it in like any other save. The benchmark's argument is the
// number of stools.
void BM_CrowdedLoad(benchmark::State& state) {
  SaveBench bench;
  // Must come after the SaveBench above, whose constructor installs the file service for the
  // temporary folder.
  Files* files = Services::current().files;
  if (!bench.ready() || !files || !bench.game().SaveGame())
    return state.SkipWithError("the save file could not be written");
  // A file that cannot be opened gives an empty string here, and the check on house.save below
  // decides what becomes of it.
  const SaveReadResult house = readSaveFile([&] {
    std::string bytes;
    auto in = files->openRead(bench.savePath());
    for (char c; in && in->get(c);) bytes += c;
    return bytes;
  }());
  if (!house.save) return state.SkipWithError("the save file could not be read");
  bench.clearPurchases();
  bench.world().runFrames(1);
  const std::string bytes = crowdedSave(*house.save, static_cast<int>(state.range(0)));
  if (!files->replace(bench.savePath(), bytes)) return state.SkipWithError("no save file");
  using Clock = std::chrono::steady_clock;
  // The benchmark's own time covers the load and the 30 frames together; these sums keep the two
  // apart.
  double loadSeconds = 0, frameSeconds = 0;
  std::size_t made = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    bench.game().LoadGame();
    const auto loaded = Clock::now();
    bench.world().runFrames(30);
    const auto played = Clock::now();
    loadSeconds += std::chrono::duration<double>(loaded - start).count();
    frameSeconds += std::chrono::duration<double>(played - loaded).count();
    state.PauseTiming();
    // Counted before the clearing, so the counter shows how many objects the last load really
    // made, to be held against the number asked for.
    made = bench.newItems().transform().childCount();
    bench.clearPurchases();
    bench.world().runFrames(1);
    state.ResumeTiming();
  }
  const double n = static_cast<double>(state.iterations());
  // Mean per iteration in milliseconds: 0.6 seconds over 3 iterations gives 200.
  state.counters["load_ms"] = loadSeconds * 1000 / n;
  state.counters["frames_ms"] = frameSeconds * 1000 / n;
  state.counters["objects"] = static_cast<double>(made);
}
BENCHMARK(BM_CrowdedLoad)->Arg(1'000)->Arg(3'000)->Arg(8'000)->Arg(10'000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace renovo
