#include "gameplay/game_handler.hpp"

#include <istream>
#include <stdexcept>
#include <string>

#include "ads/applovin_ads_manager.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/object_move.hpp"
#include "gameplay/references.hpp"
#include "gameplay/save_limits.hpp"
#include "platform/scene_faults.hpp"
#include "gameplay/tools_handler.hpp"
#include "gameplay/ui_handler.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/math.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/services.hpp"
#include "platform/ui.hpp"
#include "services/app_review_manager.hpp"

namespace renovo::gameplay {

namespace {

using Tools = UI_Handler::Tools;

// A canvas drawn over the screen on its own: not part of another canvas.
bool isTopCanvas(const Canvas& canvas) {
  const Transform* parent = canvas.transform().parent();
  return !parent || !parent->gameObject().getComponentInParent<Canvas>();
}

}  // namespace

Ref<Game_Handler> Game_Handler::sharedInstance;

void Game_Handler::awake() { sharedInstance = this; }

void Game_Handler::start() {
  SetMats();
  LoadGame();
  // What the scene now holds is what leaving would not lose.
  unsaved_.keepHouse(houseRecord(false));
  // The mask's own type name, not its value.
  log("_layerMask: " + FieldTraits<LayerMask>::type().typeName);
  invokeRepeating("ShowAdHere", AdPeriod, AdPeriod);
  invokeRepeating("RateUs", ReviewPeriod, ReviewPeriod);
}

void Game_Handler::update() {
  if (!selectedObject) CheckForInteractables();
}

void Game_Handler::LevelStartted() {
  if (References::sharedInstance && References::sharedInstance->player)
    References::sharedInstance->player->setActive(true);
  else reportMissing("Game_Handler.LevelStartted", "no References.player to activate");
}

// ---- The saved house ----

namespace {

constexpr const char* Load = "Game_Handler.LoadGame";

std::vector<float> triple(const Vec3& v) { return {v.x, v.y, v.z}; }

// Entry `i` of a list of positions or angles, when it is there with its three floats.
const std::vector<float>* tripleAt(const GraphFloatLists& list, std::size_t i) {
  return i < list.size() && list[i].size() >= 3 ? &list[i] : nullptr;
}

Vec3 vec(const std::vector<float>& t) { return Vec3(t[0], t[1], t[2]); }

// Element `number` of a scene list, or null when the list has no such element or it is empty.
template <class T>
std::shared_ptr<T> elementAt(const std::vector<std::shared_ptr<T>>& list, int number) {
  if (number < 0 || static_cast<std::size_t>(number) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(number)];
}

struct TemplateList {
  const std::vector<std::shared_ptr<Template>>& list;
  const char* name;
};

// The catalogue list numbers of the shop; any other number is the "others" list.
TemplateList templatesFor(const References& refs, int listNumber) {
  switch (listNumber) {
    case 0: return {refs.paint_prefabs, "paint_prefabs"};
    case 1: return {refs.bedroom_prefabs, "bedroom_prefabs"};
    case 2: return {refs.kitchen_prefabs, "kitchen_prefabs"};
    case 3: return {refs.washroom_prefabs, "washroom_prefabs"};
    case 4: return {refs.tvLaunch_prefabs, "tvLaunch_prefabs"};
    default: return {refs.other_prefabs, "other_prefabs"};
  }
}

std::string savePath() { return Services::fileSystem().dataPath() + Game_Handler::SaveFileName; }

}  // namespace

Save Game_Handler::CreateSaveGameObject() { return houseRecord(true); }

bool Game_Handler::hasUnsavedChanges(int coinsInPlay) { return unsaved_.differ(houseRecord(false), coinsInPlay); }

Save Game_Handler::houseRecord(bool saving) {
  Save save;
  References* refs = References::sharedInstance.get();
  if (!refs) {
    if (saving) reportMissing("Game_Handler.CreateSaveGameObject", "there is no References");
    return save;
  }
  if (GameObject* house = refs->house.get()) {
    Transform& root = house->transform();
    for (std::size_t g = 0; g < root.childCount(); ++g) {
      Transform& group = *root.child(g);
      for (std::size_t c = 0; c < group.childCount(); ++c) {
        Transform& t = *group.child(c);
        save.itemPositions.push_back(triple(t.position()));
        save.itemrotations.push_back(triple(t.eulerAngles()));
        const auto* item = t.gameObject().getComponent<Interactable_Item>();
        save.itemStatus.push_back(item && item->isDisable);
      }
    }
  } else if (saving) {
    reportMissing("Game_Handler.CreateSaveGameObject", "no References.house to save");
  }
  if (GameObject* bought = refs->newItems.get()) {
    Transform& root = bought->transform();
    for (std::size_t i = 0; i < root.childCount(); ++i) {
      Transform& t = *root.child(i);
      const auto* item = t.gameObject().getComponent<Interactable_Item>();
      // Still being placed and not paid for: loading would hand it over as owned.
      if (!item || item->isNew) continue;
      save.newItemStatus.push_back(item->isDisable);
      save.newItemprefabNumbers.push_back(item->prefabNumber);
      if (saving) log("add to prefabNums: " + std::to_string(item->prefabNumber));
      save.newItemlistNumbers.push_back(item->listNumber);
      save.paintUseNum.push_back(item->paintUseNum);
      save.newItemPositions.push_back(triple(t.position()));
      save.newItemrotations.push_back(triple(t.eulerAngles()));
    }
  } else if (saving) {
    reportMissing("Game_Handler.CreateSaveGameObject", "no References.newItems to save");
  }
  return save;
}

bool Game_Handler::SaveGame() {
  if (!Services::current().files) {
    reportMissing("Game_Handler.SaveGame", "there is no file service");
    return false;
  }
  const Save save = CreateSaveGameObject();
  const std::string path = savePath();
  std::string bytes;
  try {
    bytes = writeSaveFile(save);
  } catch (const std::invalid_argument& e) {
    log("Game not saved: " + std::string(e.what()));
    return false;
  }
  if (!Services::fileSystem().replace(path, bytes)) {
    log("Game not saved: " + path + " could not be written");
    return false;
  }
  log("Game Saved");
  unsaved_.keepHouse(save);
  return true;
}

void Game_Handler::LoadGame() {
  if (!Services::current().files) {
    reportMissing(Load, "there is no file service");
    return;
  }
  Files& files = Services::fileSystem();
  const std::string path = savePath();
  if (!files.exists(path)) {
    log("No game saved!");
    return;
  }
  std::string bytes;
  {
    // The file layer's refusal (a FIFO, a link, a folder) names the path and why; it is
    // this one line's reason rather than a line of its own.
    std::string why;
    auto in = files.openRead(path, &why);
    if (!in) {
      log("The saved game cannot be loaded: " + (why.empty() ? path + " cannot be opened" : why));
      return;
    }
    // In pieces, so that a small file costs a small buffer; one byte over the limit is
    // enough to know the file is too large.
    char piece[64 * 1024];
    while (bytes.size() <= MaxSaveFileBytes && in->read(piece, sizeof piece).gcount() > 0)
      bytes.append(piece, static_cast<std::size_t>(in->gcount()));
    if (in->bad()) {
      log("The saved game cannot be loaded: " + path + " cannot be read");
      return;
    }
  }
  if (bytes.size() > MaxSaveFileBytes) {
    log("The saved game cannot be loaded: " + path + " is larger than 64 MiB");
    return;
  }
  const SaveReadResult read = readSaveFile(bytes);
  if (!read.save) {
    log("The saved game cannot be loaded: " + read.error);
    return;
  }
  const Save& save = *read.save;
  log("save.itemStatus.Count: " + std::to_string(save.itemStatus.size()));

  References* refs = References::sharedInstance.get();
  if (!refs) {
    reportMissing(Load, "there is no References");
    return;
  }
  if (GameObject* house = refs->house.get()) {
    Transform& root = house->transform();
    std::size_t k = 0;
    for (std::size_t g = 0; g < root.childCount(); ++g) {
      log("house: " + house->describe());
      Transform& group = *root.child(g);
      for (std::size_t c = 0; c < group.childCount(); ++c, ++k) {
        Transform& t = *group.child(c);
        const std::vector<float>* position = tripleAt(save.itemPositions, k);
        const std::vector<float>* angles = tripleAt(save.itemrotations, k);
        if (k >= save.itemStatus.size() || !position || !angles) {
          log("The saved game stops at house item " + std::to_string(k) + " (" + t.gameObject().name() +
              "): the save has no complete entry for it");
          return;
        }
        auto* item = t.gameObject().getComponent<Interactable_Item>();
        if (!item) continue;
        if (const std::string problem = poseProblem(vec(*position), vec(*angles)); !problem.empty()) {
          log("The saved game skips house item " + std::to_string(k) + " (" + t.gameObject().name() + "): " + problem);
          continue;
        }
        t.setPosition(vec(*position));
        t.setEulerAngles(vec(*angles));
        item->isDisable = save.itemStatus[k];
        item->SetStatusAsSavedGame();
      }
    }
  } else {
    reportMissing(Load, "no References.house to restore");
  }
  if (!loadBoughtObjects(save, *refs)) return;
  log("Game Loaded");
}

bool Game_Handler::loadBoughtObjects(const Save& save, References& refs) {
  GameObject* newItems = refs.newItems.get();
  if (!newItems && !save.newItemStatus.empty()) {
    reportMissing(Load, "no References.newItems to put the bought objects under");
    return false;
  }
  for (std::size_t i = 0; i < save.newItemStatus.size(); ++i) {
    if (i == MaxBoughtObjects) {
      log("The saved game holds " + std::to_string(save.newItemStatus.size()) + " bought objects; the " +
          std::to_string(save.newItemStatus.size() - i) + " after the first " + std::to_string(i) + " are not loaded");
      break;
    }
    if (i >= save.newItemlistNumbers.size() || i >= save.newItemprefabNumbers.size() || i >= save.paintUseNum.size()) {
      log("The saved game stops at bought object " + std::to_string(i) + ": the save has no complete entry for it");
      return false;
    }
    const int number = save.newItemprefabNumbers[i];
    log("prefabNum: " + std::to_string(number));
    if (save.newItemStatus[i]) continue;
    const std::vector<float>* position = tripleAt(save.newItemPositions, i);
    const std::vector<float>* angles = tripleAt(save.newItemrotations, i);
    if (!position || !angles) {
      log("The saved game stops at bought object " + std::to_string(i) + ": the save has no pose for it");
      return false;
    }
    if (const std::string problem = poseProblem(vec(*position), vec(*angles)); !problem.empty()) {
      log("The saved game skips bought object " + std::to_string(i) + ": " + problem);
      continue;
    }
    const TemplateList templates = templatesFor(refs, save.newItemlistNumbers[i]);
    const std::shared_ptr<Template> made = elementAt(templates.list, number);
    if (!made) {
      reportMissing(Load, std::string("References.") + templates.name + " has no element " + std::to_string(number) +
                              " for bought object " + std::to_string(i));
      continue;
    }
    // Made at its saved pose rather than the template's: a house of copies all made on
    // one spot would first have to sort out every copy touching every other.
    GameObject* copy = instantiate(*made, vec(*position), eulerToQuat(vec(*angles)));
    Transform& t = copy->transform();
    if (Transform* first = t.child(0); first && first->gameObject().compareTag("door"))
      ObjectMove::fitDoor(*copy, Load);
    t.setParent(&newItems->transform(), true);
    t.setPosition(vec(*position));
    t.setEulerAngles(vec(*angles));
    if (auto* item = copy->getComponent<Interactable_Item>()) {
      item->isDisable = false;
      item->paintUseNum = save.paintUseNum[i];
      item->isNew = false;
      item->SetStatusAsSavedGame();
      if (item->paintUseNum == Interactable_Item::PaintUses) {
        item->isDisable = true;
        copy->setActive(false);
      }
    }
  }
  return true;
}

// ---- Catalogues ----

void Game_Handler::SelectPaint(int num) { buy("Game_Handler.SelectPaint", 0, num, paintBucket); }

void Game_Handler::SelectBedRoomItems(int num) { buy("Game_Handler.SelectBedRoomItems", 1, num, bedrmItem); }

void Game_Handler::SelectkitchenItems(int num) { buy("Game_Handler.SelectkitchenItems", 2, num, kitchenItem); }

void Game_Handler::SelectWashrmItems(int num) { buy("Game_Handler.SelectWashrmItems", 3, num, washroomItem); }

void Game_Handler::SelectTVLaunchItems(int num) { buy("Game_Handler.SelectTVLaunchItems", 4, num, tvLaunchItem); }

void Game_Handler::SelectOthers(int num) { buy("Game_Handler.SelectOthers", 5, num, door); }

void Game_Handler::buy(const char* operation, int listNumber, int num, Ref<GameObject>& keep) {
  References* refs = References::sharedInstance.get();
  if (!refs) {
    reportMissing(operation, "there is no References");
    return;
  }
  UI_Handler* ui = UI_Handler::sharedInstance.get();
  if (!ui) {
    reportMissing(operation, "there is no UI_Handler");
    return;
  }
  const TemplateList templates = templatesFor(*refs, listNumber);
  const std::shared_ptr<Template> made = elementAt(templates.list, num);
  if (!made) {
    reportMissing(operation, std::string("References.") + templates.name + " has no element " + std::to_string(num));
    return;
  }
  ui->PlaySound(UI_Handler::ClickSound);
  GameObject* copy = instantiate(*made);
  keep = copy;
  if (GameObject* newItems = refs->newItems.get())
    copy->transform().setParent(&newItems->transform(), true);
  else reportMissing(operation, "no References.newItems to put " + copy->name() + " under");
  if (auto* item = copy->getComponent<Interactable_Item>()) item->Interact_with_Item();
  else reportMissing(operation, copy->name() + " has no Interactable_Item");
}

// ---- Surface finishes ----

void Game_Handler::SetWallpaperMat(int number) {
  constexpr const char* Op = "Game_Handler.SetWallpaperMat";
  References* refs = References::sharedInstance.get();
  UI_Handler* ui = UI_Handler::sharedInstance.get();
  if (!refs || !ui) {
    reportMissing(Op, !refs ? "there is no References" : "there is no UI_Handler");
    return;
  }
  const std::shared_ptr<Material> chosen = elementAt(refs->wallPaperMats, number);
  if (!chosen) {
    reportMissing(Op, "References.wallPaperMats has no element " + std::to_string(number));
    return;
  }
  auto* look = refs->wallPaper ? refs->wallPaper->getComponent<MeshRenderer>() : nullptr;
  if (!look) {
    reportMissing(Op, "no References.wallPaper with a renderer");
    return;
  }
  ui->PlaySound(UI_Handler::ClickSound);
  ui->paintNumber = number;
  // A fresh material for the tool: the walls already papered share the one it had.
  const Material& paper = *chosen;
  auto shown = std::make_shared<Material>(look->sharedMaterial() ? look->sharedMaterial()->shaderPtr() : nullptr);
  shown->copyPropertiesFrom(paper);
  shown->setName(paper.name());
  look->setMaterial(shown);
  ui->SelectTool(static_cast<int>(UI_Handler::Tools::Wallpaper));
}

void Game_Handler::SetFloorTiles(int number) {
  constexpr const char* Op = "Game_Handler.SetFloorTiles";
  References* refs = References::sharedInstance.get();
  UI_Handler* ui = UI_Handler::sharedInstance.get();
  if (!refs || !ui) {
    reportMissing(Op, !refs ? "there is no References" : "there is no UI_Handler");
    return;
  }
  const std::shared_ptr<Material> chosen = elementAt(refs->floorTilesMats, number);
  if (!chosen) {
    reportMissing(Op, "References.floorTilesMats has no element " + std::to_string(number));
    return;
  }
  ui->PlaySound(UI_Handler::ClickSound);
  ui->paintNumber = number;
  ui->SelectTool(static_cast<int>(UI_Handler::Tools::FloorTiles));
  auto* look = refs->currSelectedTool ? refs->currSelectedTool->getComponent<MeshRenderer>() : nullptr;
  if (!look) {
    reportMissing(Op, "the floor-tiles tool has no renderer");
    return;
  }
  look->setMaterial(chosen);
}

namespace {

// The material a stored finish number names, or null (with one line) when there is none.
std::shared_ptr<Material> storedFinish(const std::vector<std::shared_ptr<Material>>& list, const char* listName,
                                       int number, const std::string& surface) {
  if (auto chosen = elementAt(list, number)) return chosen;
  reportMissing("Game_Handler.SetMats",
                std::string("References.") + listName + " has no element " + std::to_string(number) + " for " + surface);
  return nullptr;
}

}  // namespace

void Game_Handler::SetMats() {
  References* refs = References::sharedInstance.get();
  if (!refs) {
    reportMissing("Game_Handler.SetMats", "there is no References");
    return;
  }
  SettingsStore& store = Services::settingsStore();
  for (std::size_t j = 0; j < refs->walls.size(); ++j) {
    const std::string n = std::to_string(j);
    const int type = store.getInt("type" + n, 0);
    const int number = store.getInt("wallPaintNum" + n, 0);
    const int changed = store.getInt("isMatChange" + n, 0);
    if (changed != 1) continue;
    GameObject* wall = refs->walls[j].get();
    auto* look = wall ? wall->getComponent<MeshRenderer>() : nullptr;
    if (!look) {
      reportMissing("Game_Handler.SetMats", "References.walls element " + n + " has no renderer");
      continue;
    }
    auto m = type != 0 ? storedFinish(refs->wallPaperMats, "wallPaperMats", number, wall->name())
                       : storedFinish(refs->paintMats, "paintMats", number, wall->name());
    if (m) look->setMaterials({m, m});
  }
  for (std::size_t i = 0; i < refs->floors.size(); ++i) {
    const std::string n = std::to_string(i);
    const int type = store.getInt("typeFloor" + n, 0);
    const int number = store.getInt("floorPaintNum" + n, 0);
    const int changed = store.getInt("floorisMatChange" + n, 0);
    log("paintNum: " + std::to_string(number));
    if (changed != 1) continue;
    GameObject* floor = refs->floors[i].get();
    auto* look = floor ? floor->getComponent<MeshRenderer>() : nullptr;
    if (!look) {
      reportMissing("Game_Handler.SetMats", "References.floors element " + n + " has no renderer");
      continue;
    }
    auto m = type != 0 ? storedFinish(refs->floorTilesMats, "floorTilesMats", number, floor->name())
                       : storedFinish(refs->paintMats, "paintMats", number, floor->name());
    if (m) look->setMaterial(m);
  }
}

void Game_Handler::CheckForInteractables() {
  References* refs = References::sharedInstance.get();
  UI_Handler* ui = UI_Handler::sharedInstance.get();
  if (!Main_Camera || !refs || !ui) {
    reportMissingOnce(reportedNoCamera_, "Game_Handler.CheckForInteractables",
                      !Main_Camera ? "no Main_Camera" : !refs ? "there is no References" : "there is no UI_Handler");
    return;
  }
  if (!ui->itemText || !ui->sellingMachinTxt || !ui->openBtn || !refs->headnob) {
    reportMissingOnce(reportedNoScreen_, "Game_Handler.CheckForInteractables",
                      "the prompt, price text, open button or crosshair is not set");
    return;
  }
  Text3D& prompt = *ui->itemText;
  Text3D& priceText = *ui->sellingMachinTxt;
  GameObject& openBtn = *ui->openBtn;
  Image* crosshair = refs->headnob->getComponent<Image>();

  const Vec3 origin = Main_Camera->position();
  const Vec3 direction = Main_Camera->forward();
  _ray = Ray{origin, direction};
  if (!Physics::raycast(origin, direction, Ray_length, _layerMask, true, _raycastHit)) {
    log("In else");
    refs->currentInteractingItem = nullptr;
    prompt.text = "";
    if (crosshair) crosshair->color = Color::white();
    priceText.text = "--";
    openBtn.setActive(false);
    return;
  }

  GameObject& aimed = *_raycastHit.object();
  log("hit obj: " + aimed.name());
  refs->currentInteractingItem = &aimed;
  priceText.text = "--";
  prompt.text = "";

  auto* item = aimed.getComponent<Interactable_Item>();
  const Tools tool = ui->curSelectedToolName;
  auto description = [&]() -> std::string {
    if (item) return item->itemDescription;
    reportMissing("Game_Handler.CheckForInteractables", aimed.name() + " has no Interactable_Item");
    return "";
  };
  auto priceRule = [&] {
    if (tool != Tools::SellingMachine) return;
    if (!item) {
      reportMissing("Game_Handler.CheckForInteractables", aimed.name() + " has no Interactable_Item");
    } else if (item->isSaleAble) {
      priceText.text = "$" + std::to_string(item->price);
      prompt.text = "";
      return;
    }
    priceText.text = "--";
  };
  auto toolCarriesPaint = [&] {
    GameObject* held = refs->currSelectedTool.get();
    auto* handler = held ? held->getComponent<Tools_Handler>() : nullptr;
    return handler && handler->havePaint;
  };

  const std::string& tag = aimed.tag();
  if (tag == "door") {
    prompt.text = description();
    if (!prompt.text.empty()) openBtn.setActive(true);
    priceRule();
  } else if (tag == "wall" || tag == "floor") {
    openBtn.setActive(false);
    const Tools finishTool = tag == "wall" ? Tools::Wallpaper : Tools::FloorTiles;
    if (tool == Tools::PaintRoller) prompt.text = toolCarriesPaint() ? "Paint" : description();
    else if (tool == finishTool) prompt.text = tag == "wall" ? "Apply wallpaper" : "Apply floor tiles";
  } else if (tag == "dirt" || tag == "paint" || tag == "garbage" || tag == "grass") {
    openBtn.setActive(false);
    const Tools matching = tag == "dirt"      ? Tools::Broom
                           : tag == "paint"   ? Tools::PaintRoller
                           : tag == "garbage" ? Tools::EmptyHand
                                              : Tools::GrassCutter;
    if (tool == matching) prompt.text = description();
  } else if (tag == "moveable") {
    if (tool == Tools::EmptyHand) {
      openBtn.setActive(false);
      prompt.text = description();
    }
    priceRule();
  } else {
    openBtn.setActive(false);
    priceRule();
  }
  if (crosshair) crosshair->color = Color::green();
}

// ---- Timed prompts ----

void Game_Handler::ShowAdHere() {
  if (!interstitialAfterCountdown_)
    interstitialAfterCountdown_ = [] {
      if (auto* manager = ads::ApplovinAdsManager::SharedInstance()) manager->ShowInterstitialAd();
      else reportMissing("Game_Handler.ShowAdHere", "there is no ApplovinAdsManager");
    };
  ShowAdCountdown(AdCountdownSeconds, interstitialAfterCountdown_);
}

void Game_Handler::ShowAdCountdown(int seconds, std::function<void()> onFinished) {
  startRoutine(countdown(seconds, std::move(onFinished)));
}

Routine Game_Handler::countdown(int seconds, std::function<void()> onFinished) {
  Canvas* canvas = findObjectOfType<Canvas>();
  if (canvas && isTopCanvas(*canvas)) {
    canvas->sortingOrder = CountdownSortingOrder;
  } else {
    GameObject* top = GameObject::create(CountdownCanvasName);
    canvas = top->addComponent<Canvas>();
    canvas->sortingOrder = CountdownSortingOrder;
    top->addComponent<CanvasScaler>();
    top->addComponent<CanvasHitTester>();
  }

  Ref<GameObject> label(GameObject::create(CountdownTextName));
  label->transform().setParent(&canvas->transform(), false);
  label->transform().setSiblingIndex(canvas->transform().childCount() - 1);
  label->addComponent<RectLayout>()->stretchToParent();
  Ref<Text> text(label->addComponent<Text>());
  text->alignment = TextAnchor::MiddleCenter;
  text->fontSize = CountdownFontSize;
  text->color = Color::white();
  text->raycastTarget = false;

  // Real time: a pause does not hold the countdown up.
  for (int i = seconds; i > 0; --i) {
    if (text) text->text = "Showing ad in " + std::to_string(i) + " sec...";
    co_await Wait::realtime(1.0);
  }
  if (label) destroy(label.get());
  if (onFinished) onFinished();
}

void Game_Handler::RateUs() { studio::AppReviewManager::Request(); }

const ClassInfo& Game_Handler::staticClass() {
  static const ClassInfo& info = ClassBuilder<Game_Handler>("Game_Handler")
                                     .field("player", &Game_Handler::player)
                                     .field("Main_Camera", &Game_Handler::Main_Camera)
                                     .field("_layerMask", &Game_Handler::_layerMask)
                                     .field("Ray_length", &Game_Handler::Ray_length)
                                     .field("selectedObject", &Game_Handler::selectedObject)
                                     .field("paintBucket", &Game_Handler::paintBucket)
                                     .field("bedrmItem", &Game_Handler::bedrmItem)
                                     .field("kitchenItem", &Game_Handler::kitchenItem)
                                     .field("washroomItem", &Game_Handler::washroomItem)
                                     .field("tvLaunchItem", &Game_Handler::tvLaunchItem)
                                     .field("door", &Game_Handler::door)
                                     .field("Ray_Radius", &Game_Handler::Ray_Radius)
                                     .field("hitPoint", &Game_Handler::hitPoint)
                                     .field("distance", &Game_Handler::distance)
                                     .field("otherItem", &Game_Handler::otherItem)
                                     .field("isplaySound", &Game_Handler::isplaySound)
                                     .op("LevelStartted", &Game_Handler::LevelStartted)
                                     .op("SetMats", &Game_Handler::SetMats)
                                     .op("SelectPaint", &Game_Handler::SelectPaint)
                                     .op("SelectBedRoomItems", &Game_Handler::SelectBedRoomItems)
                                     .op("SelectkitchenItems", &Game_Handler::SelectkitchenItems)
                                     .op("SelectWashrmItems", &Game_Handler::SelectWashrmItems)
                                     .op("SelectTVLaunchItems", &Game_Handler::SelectTVLaunchItems)
                                     .op("SelectOthers", &Game_Handler::SelectOthers)
                                     .op("SetWallpaperMat", &Game_Handler::SetWallpaperMat)
                                     .op("SetFloorTiles", &Game_Handler::SetFloorTiles)
                                     .op("SaveGame", &Game_Handler::SaveGame)
                                     .op("LoadGame", &Game_Handler::LoadGame)
                                     .op("ShowAdHere", &Game_Handler::ShowAdHere)
                                     .op("RateUs", &Game_Handler::RateUs)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
