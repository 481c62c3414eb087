/*
 * Runs the game scene: it restores the stored finishes and the saved house at start, aims a ray on
 * each frame while nothing is carried, and serves the shop, the save and the timed prompts.
 * Catalogue picks look up a list element by number and pass it on as a new item or as the look of
 * a tool. The ray's result goes to References.currentInteractingItem and to the UI's prompt, price
 * and open button. A record of the house, kept at start and after each successful save, is what
 * hasUnsavedChanges compares with.
 */
#include "gameplay/game_handler.hpp"

#include <optional>
#include <string>
#include <utility>

#include "ads/applovin_ads_manager.hpp"
#include "gameplay/catalogues.hpp"
#include "gameplay/house_record.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/references.hpp"
#include "gameplay/save_file.hpp"
#include "gameplay/surface_finish.hpp"
#include "gameplay/tools_handler.hpp"
#include "gameplay/ui_handler.hpp"
#include "platform/game_object.hpp"
#include "platform/log.hpp"
#include "platform/math.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/scene_faults.hpp"
#include "platform/services.hpp"
#include "platform/ui.hpp"
#include "services/app_review_manager.hpp"

namespace renovo::gameplay {

namespace {

// A canvas drawn over the screen on its own: not part of another canvas.
bool isTopCanvas(const Canvas& canvas) {
  const Transform* parent = canvas.transform().parent();
  // The search starts at the parent, so that the canvas cannot find itself.
  return !parent || !parent->gameObject().getComponentInParent<Canvas>();
}

}  // namespace

Ref<Game_Handler> Game_Handler::sharedInstance;

void Game_Handler::awake() { sharedInstance = this; }

void Game_Handler::start() {
  SetMats();
  // Must come before keepHouse below. Otherwise the kept record would hold the house as the scene
  // file has it, and a house just restored would count as changed.
  LoadGame();
  // What the scene now holds is what leaving would not lose.
  unsaved_.keepHouse(houseRecord(false));
  // The mask's own type name, not its value.
  log("_layerMask: " + FieldTraits<LayerMask>::type().typeName);
  // The period is also passed as the first delay, so neither prompt comes up at the start.
  invokeRepeating("ShowAdHere", AdPeriod, AdPeriod);
  invokeRepeating("RateUs", ReviewPeriod, ReviewPeriod);
}

void Game_Handler::update() {
  // While something is carried no ray is cast, and this class leaves the prompt, the price and
  // currentInteractingItem as the last cast set them.
  if (!selectedObject) CheckForInteractables();
}

void Game_Handler::LevelStartted() {
  if (References::sharedInstance && References::sharedInstance->player)
    References::sharedInstance->player->setActive(true);
  else reportMissing("Game_Handler.LevelStartted", "no References.player to activate");
}

// ---- The saved house ----

Save Game_Handler::CreateSaveGameObject() { return houseRecord(true); }

bool Game_Handler::hasUnsavedChanges(int coinsInPlay) {
  return unsaved_.differ(References::sharedInstance.get(), coinsInPlay);
}

// Serves both the save and the record kept at start. Without References both get an empty Save,
// but only the save reports it.
Save Game_Handler::houseRecord(bool saving) {
  if (const References* refs = References::sharedInstance.get()) return recordHouse(*refs, saving);
  if (saving) reportMissing("Game_Handler.CreateSaveGameObject", "there is no References");
  return {};
}

bool Game_Handler::SaveGame() {
  Files* files = Services::current().files;
  if (!files) {
    reportMissing("Game_Handler.SaveGame", "there is no file service");
    return false;
  }
  Save save = CreateSaveGameObject();
  // A failed write returns before keepHouse, so the changes still count as unsaved.
  if (!writeSaveFileTo(*files, save)) return false;
  log("Game Saved");
  // The record just written becomes the one to compare with. It is moved from, so save must not be
  // read after this.
  unsaved_.keepHouse(std::move(save));
  return true;
}

void Game_Handler::LoadGame() {
  constexpr const char* Load = "Game_Handler.LoadGame";
  const Files* files = Services::current().files;
  if (!files) {
    reportMissing(Load, "there is no file service");
    return;
  }
  const std::optional<Save> save = readSaveFileFrom(*files);
  // Without a save to read, the scene keeps the house it was built with.
  if (!save) return;
  log("save.itemStatus.Count: " + std::to_string(save->itemStatus.size()));
  const References* refs = References::sharedInstance.get();
  if (!refs) {
    reportMissing(Load, "there is no References");
    return;
  }
  if (restoreHouse(*save, *refs)) log("Game Loaded");
}

// ---- Catalogues ----

void Game_Handler::SelectPaint(int num) { buy("Game_Handler.SelectPaint", 0, num, paintBucket); }

// The second argument is the list number that templatesIn knows, and the last is the field that
// keeps the new copy.
void Game_Handler::SelectBedRoomItems(int num) { buy("Game_Handler.SelectBedRoomItems", 1, num, bedrmItem); }

void Game_Handler::SelectkitchenItems(int num) { buy("Game_Handler.SelectkitchenItems", 2, num, kitchenItem); }

void Game_Handler::SelectWashrmItems(int num) { buy("Game_Handler.SelectWashrmItems", 3, num, washroomItem); }

void Game_Handler::SelectTVLaunchItems(int num) { buy("Game_Handler.SelectTVLaunchItems", 4, num, tvLaunchItem); }

// 5 has no case of its own in templatesIn and so falls to other_prefabs. Whatever is picked from
// that list is kept in `door`.
void Game_Handler::SelectOthers(int num) { buy("Game_Handler.SelectOthers", 5, num, door); }

// Makes a copy of a catalogue template and starts the player's interaction with it. References, UI
// and template are checked first, so a failure there is reported under the caller's name with no
// sound played and no copy made.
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
  // Null stands for a negative number, one past the end and an empty element alike: with six
  // templates, 5 is the last valid number and 6 is reported.
  const std::shared_ptr<Template> made = elementAt(templates.list, num);
  if (!made) {
    reportMissing(operation, std::string("References.") + templates.name + " has no element " + std::to_string(num));
    return;
  }
  ui->PlaySound(UI_Handler::ClickSound);
  GameObject* copy = instantiate(*made);
  // Replaces the reference to the copy last made for this field; that older copy itself stays in
  // the scene.
  keep = copy;
  // Put under newItems before the interaction starts. A missing newItems is reported but does not
  // stop the rest.
  if (GameObject* newItems = refs->newItems.get()) copy->transform().setParent(&newItems->transform(), true);
  else reportMissing(operation, "no References.newItems to put " + copy->name() + " under");
  if (auto* item = copy->getComponent<Interactable_Item>()) item->Interact_with_Item();
  else reportMissing(operation, copy->name() + " has no Interactable_Item");
}

// ---- Surface finishes ----

void Game_Handler::SetWallpaperMat(int number) { chooseFinish(Surface::Wall, number); }

void Game_Handler::SetFloorTiles(int number) { chooseFinish(Surface::Floor, number); }

// Wall and floor share the lookup but show the choice differently: the floor tool takes the
// catalogue's material itself, the wallpaper tool a copy of it. In both cases paintNumber keeps
// the chosen number and is set before SelectTool is called.
void Game_Handler::chooseFinish(Surface surface, int number) {
  const char* op = surface == Surface::Wall ? "Game_Handler.SetWallpaperMat" : "Game_Handler.SetFloorTiles";
  const SurfaceKind& kind = surfaceKind(surface);
  References* refs = References::sharedInstance.get();
  UI_Handler* ui = UI_Handler::sharedInstance.get();
  if (!refs || !ui) {
    reportMissing(op, !refs ? "there is no References" : "there is no UI_Handler");
    return;
  }
  // The surface kind holds a pointer to a member of References, which picks the wall's or the
  // floor's list here.
  const std::shared_ptr<Material> chosen = elementAt(refs->*kind.catalogueList, number);
  if (!chosen) {
    reportMissing(op, std::string("References.") + kind.catalogue + " has no element " + std::to_string(number));
    return;
  }
  if (surface == Surface::Floor) {
    ui->PlaySound(UI_Handler::ClickSound);
    ui->paintNumber = number;
    // Selected before the renderer is looked up, because the lookup reads currSelectedTool and
    // needs the tiles tool there.
    ui->SelectTool(static_cast<int>(kind.finishTool));
    // The tiles tool shows the catalogue's material itself.
    auto* look = refs->currSelectedTool ? refs->currSelectedTool->getComponent<MeshRenderer>() : nullptr;
    if (!look) {
      reportMissing(op, "the floor-tiles tool has no renderer");
      return;
    }
    look->setMaterial(chosen);
    return;
  }
  // The wallpaper tool has a reference of its own, so its renderer can be checked before the
  // sound, the number and the tool change; a missing one leaves all three alone.
  auto* look = refs->wallPaper ? refs->wallPaper->getComponent<MeshRenderer>() : nullptr;
  if (!look) {
    reportMissing(op, "no References.wallPaper with a renderer");
    return;
  }
  ui->PlaySound(UI_Handler::ClickSound);
  ui->paintNumber = number;
  // A fresh material for the tool: the walls already papered share the one it had.
  const Material& paper = *chosen;
  // Starts with the shader of the tool's present material, or with none if it has no material; the
  // paper's properties and name follow.
  auto shown = std::make_shared<Material>(look->sharedMaterial() ? look->sharedMaterial()->shaderPtr() : nullptr);
  shown->copyPropertiesFrom(paper);
  shown->setName(paper.name());
  look->setMaterial(shown);
  ui->SelectTool(static_cast<int>(kind.finishTool));
}

namespace {

constexpr const char* SetMatsOp = "Game_Handler.SetMats";

// The material a stored finish number names, or null (with one line) when there is none.
std::shared_ptr<Material> storedFinish(const std::vector<std::shared_ptr<Material>>& list, const char* listName,
                                       int number, const std::string& surface) {
  if (auto chosen = elementAt(list, number)) return chosen;
  reportMissing(SetMatsOp, std::string("References.") + listName + " has no element " + std::to_string(number) +
                               " for " + surface);
  return nullptr;
}

// Puts the stored finishes back on one kind of surface. Each surface is handled alone, so a
// missing renderer or material is reported and the loop goes on with the next.
void restoreFinishes(const References& refs, SettingsStore& store, Surface surface) {
  const SurfaceKind& kind = surfaceKind(surface);
  const std::vector<Ref<GameObject>>& surfaces = refs.*kind.surfaceList;
  for (std::size_t j = 0; j < surfaces.size(); ++j) {
    const std::string n = std::to_string(j);
    // Finishes are stored under the surface's index in the References list. Reordering that list
    // would give stored finishes to other walls or floors.
    const SurfaceFinish finish = readSurfaceFinish(store, surface, static_cast<int>(j));
    // The floors have always logged the number they read.
    if (surface == Surface::Floor) log("paintNum: " + std::to_string(finish.number));
    // Only a flag of exactly 1 brings a finish back; other surfaces keep the material the scene
    // gave them.
    if (finish.changed != 1) continue;
    GameObject* object = surfaces[j].get();
    auto* look = object ? object->getComponent<MeshRenderer>() : nullptr;
    if (!look) {
      reportMissing(SetMatsOp, std::string("References.") + kind.surfaces + " element " + n + " has no renderer");
      continue;
    }
    // The type picks the list that the number counts in. For a wall with number 3, type 0 means
    // paintMats element 3, and any other type means element 3 of the wall's own catalogue.
    auto m = finish.type != 0 ? storedFinish(refs.*kind.catalogueList, kind.catalogue, finish.number, object->name())
                              : storedFinish(refs.paintMats, "paintMats", finish.number, object->name());
    // A null was already reported by storedFinish, and the surface then keeps its present look.
    if (m) showFinish(surface, *look, m);
  }
}

}  // namespace

void Game_Handler::SetMats() {
  const References* refs = References::sharedInstance.get();
  if (!refs) {
    reportMissing(SetMatsOp, "there is no References");
    return;
  }
  SettingsStore* store = Services::current().settings;
  if (!store) {
    reportMissing(SetMatsOp, "there is no settings store");
    return;
  }
  restoreFinishes(*refs, *store, Surface::Wall);
  restoreFinishes(*refs, *store, Surface::Floor);
}

// Casts one ray from the camera and rewrites the prompt, price, open button and crosshair from
// what it meets. The texts are cleared first and then filled by the object's tag and the selected
// tool, so nothing lingers from the object aimed at before. Missing objects and missing screen
// parts have separate flags, so each kind is reported once.
void Game_Handler::CheckForInteractables() {
  References* refs = References::sharedInstance.get();
  UI_Handler* ui = UI_Handler::sharedInstance.get();
  if (!Main_Camera || !refs || !ui) {
    reportMissingOnce(reportedNoCamera_, "Game_Handler.CheckForInteractables",
                      !Main_Camera ? "no Main_Camera"
                      : !refs      ? "there is no References"
                                   : "there is no UI_Handler");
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
  // May be null: without an image only the crosshair's colouring is skipped.
  Image* crosshair = refs->headnob->getComponent<Image>();

  const Vec3 origin = Main_Camera->position();
  const Vec3 direction = Main_Camera->forward();
  _ray = Ray{origin, direction};
  // A miss undoes what an earlier hit may have left, including the current item and the open
  // button.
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
  // Set for whatever the ray hits, before tag or tool are looked at, so a reader cannot assume
  // that it has an Interactable_Item.
  refs->currentInteractingItem = &aimed;
  priceText.text = "--";
  prompt.text = "";

  auto* item = aimed.getComponent<Interactable_Item>();
  const Tools tool = ui->curSelectedToolName;
  // Called only in the branches that show a description, so an object without an Interactable_Item
  // is not reported when none is wanted. The prompt is then empty.
  auto description = [&]() -> std::string {
    if (item) return item->itemDescription;
    reportMissing("Game_Handler.CheckForInteractables", aimed.name() + " has no Interactable_Item");
    return "";
  };
  // Does nothing unless the selling machine is selected. An item for sale at 250 then shows "$250"
  // and loses its prompt; one not for sale, or an object without an Interactable_Item, shows "--".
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
  // An empty hand, or a tool without a Tools_Handler, counts as carrying no paint.
  auto toolCarriesPaint = [&] {
    GameObject* held = refs->currSelectedTool.get();
    auto* handler = held ? held->getComponent<Tools_Handler>() : nullptr;
    return handler && handler->havePaint;
  };

  const std::string& tag = aimed.tag();
  if (tag == "door") {
    prompt.text = description();
    // Tested before priceRule runs, because that empties the prompt of a door for sale, and the
    // door could then not be opened while the selling machine is selected.
    if (!prompt.text.empty()) openBtn.setActive(true);
    priceRule();
  } else if (const SurfaceKind* surface = surfaceTagged(tag)) {
    openBtn.setActive(false);
    // A roller with paint offers "Paint", and one without shows the surface's own description. The
    // surface's finish tool shows its apply prompt; with other tools the prompt stays empty.
    if (tool == Tools::PaintRoller) prompt.text = toolCarriesPaint() ? "Paint" : description();
    else if (tool == surface->finishTool) prompt.text = surface->applyPrompt;
  } else if (tag == "dirt" || tag == "paint" || tag == "garbage" || tag == "grass") {
    openBtn.setActive(false);
    // The branch admits four tags, so the last case can only be grass. The prompt appears only for
    // the fitting tool: a broom aimed at garbage shows nothing.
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
    // Selling does not depend on the tag: an object with any other tag still shows its price if
    // its Interactable_Item is for sale.
    priceRule();
  }
  // Green means that the ray hit something, not that the selected tool can act on it.
  if (crosshair) crosshair->color = Color::green();
}

// ---- Timed prompts ----

void Game_Handler::ShowAdHere() {
  // Made on the first call and reused by later ones; a callback that is already set is left alone.
  // The ads manager is looked up when the countdown ends, not when it begins.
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

// Shows a countdown label over the screen and then runs the callback. The parameters are taken by
// value, so they live in the coroutine's own frame across the waits, after the caller has
// returned.
Routine Game_Handler::countdown(int seconds, std::function<void()> onFinished) {
  Canvas* canvas = findObjectOfType<Canvas>();
  // Only the one canvas that the search returns is judged. If it lies inside another canvas, or
  // there is none, a new one is made.
  if (canvas && isTopCanvas(*canvas)) {
    canvas->sortingOrder = CountdownSortingOrder;
  } else {
    GameObject* top = GameObject::create(CountdownCanvasName);
    canvas = top->addComponent<Canvas>();
    canvas->sortingOrder = CountdownSortingOrder;
    top->addComponent<CanvasScaler>();
    top->addComponent<CanvasHitTester>();
  }

  // Held by Ref, because the label or its text may be destroyed during a wait; both are tested
  // again before use.
  Ref<GameObject> label(GameObject::create(CountdownTextName));
  label->transform().setParent(&canvas->transform(), false);
  // The label already counts as a child here, so childCount() - 1 is the last place: index 3 among
  // four children.
  label->transform().setSiblingIndex(canvas->transform().childCount() - 1);
  label->addComponent<RectLayout>()->stretchToParent();
  Ref<Text> text(label->addComponent<Text>());
  text->alignment = TextAnchor::MiddleCenter;
  text->fontSize = CountdownFontSize;
  text->color = Color::white();
  // The label is stretched over its parent, so as a target it would catch the touches meant for
  // what lies beneath.
  text->raycastTarget = false;

  // Real time: a pause does not hold the countdown up.
  for (int i = seconds; i > 0; --i) {
    // A start of 3 shows 3, 2 and 1 for a second each, and the callback follows after three
    // seconds. With 0 or less the loop is skipped and the callback runs at once.
    if (text) text->text = "Showing ad in " + std::to_string(i) + " sec...";
    co_await Wait::realtime(1.0);
  }
  if (label) destroy(label.get());
  // Runs even if the label was lost on the way. The test is needed because calling an empty
  // std::function throws.
  if (onFinished) onFinished();
}

void Game_Handler::RateUs() { studio::AppReviewManager::Request(); }

const ClassInfo& Game_Handler::staticClass() {
  // Scene files and UI bindings find members by these strings, so renaming a member in C++ must
  // leave its string as it is.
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
