#include "gameplay/game_handler.hpp"

#include <string>

#include "ads/applovin_ads_manager.hpp"
#include "gameplay/interactable_item.hpp"
#include "gameplay/references.hpp"
#include "gameplay/scene_expectations.hpp"
#include "gameplay/tools_handler.hpp"
#include "gameplay/ui_handler.hpp"
#include "platform/log.hpp"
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

void Game_Handler::SetMats() {}

void Game_Handler::LoadGame() {}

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
                                     .op("LoadGame", &Game_Handler::LoadGame)
                                     .op("ShowAdHere", &Game_Handler::ShowAdHere)
                                     .op("RateUs", &Game_Handler::RateUs)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
