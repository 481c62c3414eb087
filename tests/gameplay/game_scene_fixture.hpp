/*
 * Builds the scene the gameplay tests run in and holds raw pointers to its parts, so that a test
 * can arrange, run frames and check without loading shipped content. SetUp swaps in settings kept
 * in memory, makes an empty scene and fills it through build(), which wires the controllers'
 * fields before a frame has run. A test then usually stores its balance and runs the first frame
 * with startWithCoins, places things in front of the camera with item, picks a tool with hold, and
 * reads the outcome from the pointers, the settings or the log.
 */
#pragma once
// A small game scene built in code: the three controllers, a camera that aims along +z,
// the screen's texts, crosshair, buttons and panels, the seven tools (the roller with its
// head), a settings store in memory and the log's capture. Items are made per test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "gameplay/classes.hpp"
#include "gameplay/game_handler.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/references.hpp"
#include "gameplay/tools_handler.hpp"
#include "gameplay/ui_handler.hpp"
#include "platform/audio.hpp"
#include "platform/camera.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/services.hpp"
#include "platform/time.hpp"
#include "platform/ui.hpp"
#include "support/log_lines.hpp"
#include "support/memory_services.hpp"

namespace renovo::test {

using gameplay::Game_Handler;
using gameplay::Interactable_Item;
using gameplay::References;
using gameplay::Tools_Handler;
using gameplay::UI_Handler;
using Tools = UI_Handler::Tools;

// Each call makes a new material, so two objects do not share one and a test can tell by name
// which material a renderer ended up with.
inline std::shared_ptr<Material> namedMaterial(const std::string& name, Color c) {
  auto m = std::make_shared<Material>(Shader::find("Standard"));
  m->setName(name);
  m->setColor(c);
  return m;
}

class GameScene : public ::testing::Test {
 public:
  // The order matters: the settings are installed before the world exists, and build() needs the
  // active scene that newEmptyScene makes.
  void SetUp() override {
    gameplay::registerGameplayClasses();
    savedServices_ = installMemorySettings(settings);
    world = std::make_unique<engine::World>(RENOVO_TEST_DIR "/fixtures/content");
    world->newEmptyScene("game");
    build();
  }
  // The world goes first, so that whatever its objects do while being destroyed still meets the
  // settings in memory and not the restored services.
  void TearDown() override {
    world.reset();
    Services::install(savedServices_);
  }

  GameObject* make(const std::string& name, GameObject* parent = nullptr) {
    return world->createObject(name, *world->activeScene(), parent ? &parent->transform() : nullptr);
  }
  // Comes back switched off; a caller that wants it showing turns it on, as build() does for the
  // action button.
  GameObject* panel(const std::string& name, GameObject* parent) {
    GameObject* o = make(name, parent);
    o->addComponent<RectLayout>();
    o->setActive(false);
    return o;
  }

  void build() {
    // Drops pointers from an earlier build, which would otherwise shift the tools' indexes.
    tools.clear();
    camera = make("Camera");
    camera->addComponent<Camera>();
    camera->transform().setPosition(Vec3(0, 1.6f, 0));

    GameObject* canvasObject = make("Canvas");
    canvas = canvasObject->addComponent<Canvas>();
    coinText = make("Coins", canvasObject)->addComponent<Text>();
    crosshairObject = make("Crosshair", canvasObject);
    crosshair = crosshairObject->addComponent<Image>();
    actionBtn = panel("ActionBtn", canvasObject);
    actionBtn->setActive(true);
    openBtn = panel("OpenBtn", canvasObject);
    placeBtn = panel("PlaceBtn", canvasObject);
    cancelBtn = panel("CancelBtn", canvasObject);
    tutorial = panel("Tutorial", canvasObject);
    pausePanel = panel("Pause", canvasObject);
    moneyPanel = panel("NotEnoughMoney", canvasObject);
    prompt = make("Prompt")->addComponent<Text3D>();
    priceText = make("Price")->addComponent<Text3D>();

    GameObject* toolsRoot = make("Tools");
    // The index doubles as the enum value in toolName and as the place in refs->tools, so tools[i]
    // is the tool with value i.
    for (int i = 0; i < 7; ++i) {
      GameObject* t = make("Tool" + std::to_string(i), toolsRoot);
      auto* handler = t->addComponent<Tools_Handler>();
      handler->toolName = static_cast<Tools_Handler::Tools>(i);
      // The handler's material and the one on the renderer differ by name, such as "clean3" and
      // "look3", so a swap between them shows.
      handler->originalMat = namedMaterial("clean" + std::to_string(i), Color(0.5f, 0.5f, 0.5f, 1));
      t->addComponent<MeshRenderer>()->setMaterial(namedMaterial("look" + std::to_string(i), Color(i / 7.0f, 0, 0, 1)));
      if (i == 3) make("Head", t)->addComponent<MeshRenderer>()->setMaterial(namedMaterial("dirty", Color::red()));
      t->setActive(false);
      tools.push_back(t);
    }

    GameObject* controllers = make("Controllers");
    refs = controllers->addComponent<References>();
    game = controllers->addComponent<Game_Handler>();
    ui = controllers->addComponent<UI_Handler>();
    audio = controllers->addComponent<AudioSource>();
    audio->playOnAwake = false;
    for (const char* n : {"click", "garbage", "door"}) {
      // 80 zero samples at 8000 a second make 10 ms of silence, enough for a clip known by its
      // name.
      auto clip = std::make_shared<AudioClip>(8000, 1, std::vector<std::int16_t>(80, 0));
      clip->setName(n);
      ui->audios.push_back(clip);
    }
    for (GameObject* t : tools) refs->tools.emplace_back(t);
    refs->headnob = crosshairObject;
    refs->wallPaper = tools[4];
    game->Main_Camera = &camera->transform();
    // An item at the default 2 metres is within this reach; one placed at 10 is not.
    game->Ray_length = 5;
    ui->itemText = prompt;
    ui->sellingMachinTxt = priceText;
    ui->coinsTxt = coinText;
    ui->actionBtn = actionBtn;
    ui->openBtn = openBtn;
    ui->placeObjBtn = placeBtn;
    ui->cancelPlaceObjBtn = cancelBtn;
    ui->tutorialPanel = tutorial;
    ui->gamePausePanel = pausePanel;
    ui->NotEnoughMoneyPanel = moneyPanel;
  }

  // A returning player (no tutorial) with this stored balance; runs the first frame.
  void startWithCoins(int coins) {
    // Both values are stored before the frame, since code that reads them at the start would miss
    // a later change.
    settings.setInt("isFirstTimeStrt", 1);
    settings.setInt("Coins", coins);
    world->frame();
  }

  // An aimable box with a description component, `distance` metres in front of the camera.
  GameObject* item(const std::string& name, const std::string& tag, float distance = 2) {
    GameObject* o = make(name);
    o->setTag(tag);
    // Same x and height as the camera, so the box's centre lies on its line of aim.
    o->transform().setPosition(Vec3(0, 1.6f, distance));
    o->addComponent<BoxCollider>();
    o->addComponent<MeshRenderer>()->setMaterial(namedMaterial(name + " look", Color::white()));
    o->addComponent<Interactable_Item>();
    return o;
  }
  // Needs an object that has the component, such as one from item(); there is no null check.
  static Interactable_Item& desc(GameObject* o) { return *o->getComponent<Interactable_Item>(); }

  // Selects a tool the way its button does.
  void hold(Tools tool) { ui->SelectTool(static_cast<int>(tool)); }

  // Lines logged since the last clear that equal `line`.
  static long logged(const std::string& line) {
    auto lines = Log::captured();
    return std::count(lines.begin(), lines.end(), line);
  }
  static bool loggedStartingWith(const std::string& prefix) { return !capturedStartingWith(prefix).empty(); }

  // Declared before the world and so destroyed after it, even when TearDown has not reset the
  // world.
  MemorySettings settings;
  std::unique_ptr<engine::World> world;
  // The world owns the objects behind these pointers; they dangle once TearDown has reset it.
  GameObject* camera = nullptr;
  Canvas* canvas = nullptr;
  Text* coinText = nullptr;
  GameObject* crosshairObject = nullptr;
  Image* crosshair = nullptr;
  GameObject *actionBtn = nullptr, *openBtn = nullptr, *placeBtn = nullptr, *cancelBtn = nullptr;
  GameObject *tutorial = nullptr, *pausePanel = nullptr, *moneyPanel = nullptr;
  Text3D* prompt = nullptr;
  Text3D* priceText = nullptr;
  std::vector<GameObject*> tools;
  References* refs = nullptr;
  Game_Handler* game = nullptr;
  UI_Handler* ui = nullptr;
  AudioSource* audio = nullptr;

 private:
  Services savedServices_;
};

}  // namespace renovo::test
