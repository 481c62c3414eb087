#pragma once
// The game scene with a save file: files in a temporary data directory through a layer
// whose writes a test can make fail, a house of two groups (three items, then an object
// without Interactable_Item and one item), the bought items' parent and one catalogue
// entry each for paint, the bedroom and doors. `reopen` builds the same scene afresh in a
// new world, as starting the game again does, so its first frame loads the file.
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>

#include "device/local_files.hpp"
#include "engine/core/scene_file.hpp"
#include "gameplay/placement_fixture.hpp"
#include "gameplay/save.hpp"
#include "platform/files.hpp"

namespace renovo::test {

using gameplay::Save;

// Files on disk whose writes fail, like a full disk's, while `failWrites` is set.
class FailableFiles final : public Files {
 public:
  explicit FailableFiles(std::string root) : disk_(std::move(root)) {}
  std::string dataPath() const override { return disk_.dataPath(); }
  bool exists(const std::string& path) const override { return disk_.exists(path); }
  bool replace(const std::string& path, std::string_view bytes) override {
    if (failWrites) return false;
    return disk_.replace(path, bytes);
  }
  using Files::openRead;
  std::unique_ptr<std::istream> openRead(const std::string& path, std::string* why) const override {
    return disk_.openRead(path, why);
  }

  bool failWrites = false;

 private:
  device::LocalFiles disk_;
};

class TempDirectory {
 public:
  TempDirectory() {
    std::string pattern = "/tmp/renovo-save-test-XXXXXX";
    if (!::mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
  }
  ~TempDirectory() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

inline std::string fileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Build poses of the house items, in save order.
inline Vec3 houseItemPose(int k) { return Vec3(-4.0f + static_cast<float>(k), 0.5f, 5); }

class SavedGame : public Placement {
 public:
  static constexpr int HouseItems = 5;
  static constexpr int PlainObject = 3;  // the house item without Interactable_Item

  void SetUp() override {
    Placement::SetUp();
    files = std::make_unique<FailableFiles>(data.path() + "/data");
    useFiles(files.get());
    furnish();
  }

  void useFiles(Files* f) {
    Services s = Services::current();
    s.files = f;
    Services::install(s);
  }

  std::string savePath() const { return files->dataPath() + "/gamesave.save"; }

  // A new world with the same scene, not yet started.
  void reopen() {
    world.reset();
    Log::clearCapture();
    world = std::make_unique<engine::World>(RENOVO_TEST_DIR "/fixtures/content");
    world->newEmptyScene("game");
    build();
    Physics::setFixedStep(1.0f / 120);
    floor = solid("Floor", Vec3(0, -0.05f, 0), Vec3(20, 0.1f, 20), SurfaceLayer);
    wall = solid("Wall", Vec3(0, 1.5f, 3), Vec3(10, 4, 0.2f), SurfaceLayer);
    furnish();
  }

  void furnish() {
    house = make("House");
    refs->house = house;
    houseItems.clear();
    GameObject* groups[] = {make("Kitchen", house), make("Hall", house)};
    for (int k = 0; k < HouseItems; ++k) {
      GameObject* o = make("Item " + std::to_string(k), groups[k < 3 ? 0 : 1]);
      o->transform().setPosition(houseItemPose(k));
      if (k != PlainObject) o->addComponent<Interactable_Item>();
      houseItems.push_back(o);
    }
    newItems = make("New Items");
    refs->newItems = newItems;
    refs->paint_prefabs = {entry("Bucket", 0, R"("isPaint": true, "price": 10)")};
    refs->bedroom_prefabs = {entry("Bed", 1, R"("price": 50, "isSaleAble": true)")};
    refs->other_prefabs = {fromText(R"({"objects": [{"name": "Door", "tag": "moveable", "layer": 8, "components": [
        {"class": "BoxCollider", "fields": {"size": [1, 2, 0.1]}}, {"class": "KinematicBody"},
        {"class": "Interactable_Item", "fields": {"isNew": true, "isWallItem": true, "price": 80, "listNumber": 5}},
        {"class": "ObjectMove", "fields": {"_layerMask": 4097}}],
        "children": [{"name": "Leaf", "tag": "door", "components": [
          {"class": "BoxCollider", "enabled": false}, {"class": "Interactable_Item"}]}]}]})")};
  }

  std::shared_ptr<Template> fromText(const std::string& json) {
    auto storage = std::make_unique<Scene>("storage", -1);
    engine::readSceneText(json, "test", *storage, world->resources());
    return std::make_shared<Template>(std::move(storage));
  }
  std::shared_ptr<Template> entry(const std::string& name, int listNumber, const std::string& fields) {
    return fromText(R"({"objects": [{"name": ")" + name + R"(", "tag": "moveable", "layer": 8, "components": [
        {"class": "BoxCollider", "fields": {"size": [0.5, 0.5, 0.5]}}, {"class": "KinematicBody"},
        {"class": "Interactable_Item", "fields": {"isNew": true, "prefabNumber": 0, "listNumber": )" +
                    std::to_string(listNumber) + ", " + fields + R"(}},
        {"class": "ObjectMove", "fields": {"_layerMask": 1}}]}]})");
  }

  // The record in the file now, or a failure.
  Save savedRecord() const {
    gameplay::SaveReadResult r = gameplay::readSaveFile(fileBytes(savePath()));
    if (!r.save) ADD_FAILURE() << r.error;
    return r.save.value_or(Save{});
  }

  TempDirectory data;
  std::unique_ptr<FailableFiles> files;
  GameObject* house = nullptr;
  GameObject* newItems = nullptr;
  std::vector<GameObject*> houseItems;
};

}  // namespace renovo::test
