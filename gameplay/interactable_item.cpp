/*
 * Turns one use of the selected tool on an object into its effect: selling, sweeping, opening,
 * picking up, taking paint or finishing a wall or floor. Interact_with_Item gives the selling
 * machine precedence, then chooses by the object's tag and hands the longer cases to private
 * helpers. pickUp, takePaint, finishRules and charge use UI_Handler without a check, because
 * Interact_with_Item has already returned if there is none. A sale or a sweep is kept in
 * isDisable, which the house record stores and SetStatusAsSavedGame applies after a load.
 */
#include "gameplay/interactable_item.hpp"

#include <algorithm>
#include <string>

#include "gameplay/action_sounds.hpp"
#include "gameplay/door_handler.hpp"
#include "gameplay/fading_marks.hpp"
#include "gameplay/game_handler.hpp"
#include "gameplay/object_move.hpp"
#include "gameplay/references.hpp"
#include "gameplay/surface_finish.hpp"
#include "gameplay/tools_handler.hpp"
#include "gameplay/ui_handler.hpp"
#include "platform/log.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/scene_faults.hpp"
#include "platform/services.hpp"

namespace renovo::gameplay {

namespace {

constexpr const char* Interact = "Interactable_Item.Interact_with_Item";

// Null stands both for an object without children and for a first child without a renderer, so
// callers test one pointer. It serves the bucket, whose first child shows the paint, and the tool,
// whose first child is the head that carries it.
MeshRenderer* firstChildRenderer(GameObject& o) {
  Transform* c = o.transform().child(0);
  return c ? c->gameObject().getComponent<MeshRenderer>() : nullptr;
}

// What the tool in hand lacks for carrying paint, as one line names it.
std::string whatTheToolLacks(const GameObject* tool, const Tools_Handler* handler, const MeshRenderer* head) {
  // Expects that the caller found the handler or the head missing. The first two tests take the
  // cases of no tool and of both lacking, which leaves exactly one of them to name in the last
  // line.
  if (!tool) return "no tool in hand";
  if (!handler && !head) return tool->name() + " has no Tools_Handler and no first child with a renderer";
  return tool->name() + (handler ? " has no first child with a renderer" : " has no Tools_Handler");
}

bool firstChildIsDoor(GameObject& o) {
  Transform* c = o.transform().child(0);
  return c && c->gameObject().compareTag("door");
}

// The store a finish is recorded in and charged from; without one nothing is applied.
SettingsStore* settingsStore() {
  SettingsStore* store = Services::current().settings;
  if (!store) reportMissing(Interact, "there is no settings store");
  return store;
}

}  // namespace

void Interactable_Item::Interact_with_Item() {
  UI_Handler* ui = UI_Handler::sharedInstance.get();
  if (!ui) {
    reportMissing(Interact, "there is no UI_Handler");
    return;
  }
  // An unpaid purchase is not the player's to sell: it goes on to the tag rules.
  if (ui->curSelectedToolName == Tools::SellingMachine && !isNew) {
    sell();
    return;
  }
  GameObject& self = gameObject();
  const std::string& tag = self.tag();
  if (tag == "door") {
    auto* doorHandler = getComponent<Door_Handler>();
    if (!doorHandler) {
      reportMissing(Interact, self.name() + " has no Door_Handler");
      return;
    }
    ui->PlaySound(UI_Handler::DoorSound);
    doorHandler->OpenItem();
  } else if (tag == "garbage") {
    ui->PlaySound(UI_Handler::GarbageSound);
    self.setActive(false);
    // setActive takes the object out of the scene now; isDisable makes that last, since
    // recordHouse writes the flag and restoreHouse hides the item again by it.
    isDisable = true;
  } else if (tag == "dirt" || tag == "grass") {
    self.setActive(false);
    isDisable = true;
    if (tag == "dirt")
      leaveMark(References::sharedInstance ? References::sharedInstance->dustCloud : nullptr,
                self.transform().position());
  } else if (tag == "moveable") {
    pickUp();
  } else if (tag == "paint") {
    takePaint();
  } else if (const SurfaceKind* surface = surfaceTagged(tag)) {
    finishRules(*surface);
  } else {
    log("default");
  }
}

void Interactable_Item::sell() {
  GameObject& self = gameObject();
  leaveSoldSign();
  isDisable = true;
  isSold = true;
  self.setActive(false);
  if (self.compareTag("door")) {
    // A leaf goes with the door that holds it; only the leaf's price is paid.
    Transform* parent = self.transform().parent();
    auto* doorItem = parent ? parent->gameObject().getComponent<Interactable_Item>() : nullptr;
    if (doorItem) {
      // The record walk reads the flag of each group's direct children, so for a door standing
      // there the parent's flag is the one saved, not the leaf's.
      doorItem->isDisable = true;
      parent->gameObject().setActive(false);
    } else {
      reportMissing(Interact, self.name() + " has no parent with an Interactable_Item");
    }
  }
  // A sale itself is silent; the balance's chime (ActionSounds) tells of it.
  SetCoins();
}

void Interactable_Item::leaveSoldSign() {
  References* refs = References::sharedInstance.get();
  if (!refs || !refs->soldSign) return;
  leaveMark(refs->soldSign, FadingMarks::abovePlace(gameObject(), eye()));
}

void Interactable_Item::leaveMark(const std::shared_ptr<Template>& mark, const Vec3& at) {
  if (mark) FadingMarks::leave(mark, at, FadingMarks::facing(at, eye()));
}

Vec3 Interactable_Item::eye() const {
  // The aim ray's origin; without one, a point in front of the item.
  Game_Handler* game = Game_Handler::sharedInstance.get();
  // The fallback moves two units back along world z: an item at (4, 1, 6) gives (4, 1, 4), so a
  // mark still has a point to face.
  return game && game->Main_Camera ? game->Main_Camera->position() : transform().position() - Vec3(0, 0, 2);
}

void Interactable_Item::pickUp() {
  GameObject& self = gameObject();
  auto* move = getComponent<ObjectMove>();
  if (!move) return;
  Game_Handler* game = Game_Handler::sharedInstance.get();
  if (!game) {
    reportMissing(Interact, "there is no Game_Handler to hand " + self.name() + " to");
    return;
  }
  // Both sides of the selection are set together, after the checks above, so an object without
  // ObjectMove or a scene without Game_Handler leaves nothing half selected.
  move->isSelected = true;
  game->selectedObject = &self;
  UI_Handler& ui = *UI_Handler::sharedInstance;
  if (ui.placeObjBtn) ui.placeObjBtn->setActive(true);
  if (ui.cancelPlaceObjBtn) ui.cancelPlaceObjBtn->setActive(true);
  ActionSounds::play(ActionSounds::Action::PickUp);
  // A door keeps its solid collider: it has to meet the door slot's volume as it is.
  if (self.transform().childCount() > 0 && firstChildIsDoor(self)) return;
  if (auto* collider = getComponent<Collider>()) collider->setTrigger(true);
  else reportMissing(Interact, self.name() + " has no Collider");
}

void Interactable_Item::takePaint() {
  // A bucket at 4 loads passes, goes to 5 below and is hidden; one already at 5 gives nothing
  // more.
  if (paintUseNum > PaintUses - 1) return;
  GameObject& self = gameObject();
  MeshRenderer* paint = firstChildRenderer(self);
  if (!paint) {
    reportMissing(Interact, self.name() + " has no first child with a renderer");
    return;
  }
  References* refs = References::sharedInstance.get();
  GameObject* tool = refs ? refs->currSelectedTool.get() : nullptr;
  auto* toolHandler = tool ? tool->getComponent<Tools_Handler>() : nullptr;
  MeshRenderer* head = tool ? firstChildRenderer(*tool) : nullptr;
  // Checked before anything changes, so a tool that cannot carry paint does not cost the bucket a
  // load.
  if (!toolHandler || !head) {
    reportMissing(Interact, whatTheToolLacks(tool, toolHandler, head));
    return;
  }
  // Whatever is in hand takes the paint, not only the roller.
  toolHandler->havePaint = true;
  // The head's material is the paint itself: finishRules later copies it from here to the surface.
  // A tool already holding paint takes the new colour over the old one, and the bucket still
  // counts a load.
  head->setMaterial(paint->sharedMaterial());
  ++paintUseNum;
  log("paintUseNum: " + std::to_string(paintUseNum));
  ActionSounds::play(ActionSounds::Action::TakePaint);
  // Kept on the UI because the bucket is out of reach when the surface is painted; finishRules
  // records this number with the finish.
  UI_Handler::sharedInstance->paintNumber = prefabNumber;
  // Only the object is hidden here. On loading, restoreBoughtObjects knows a spent bought bucket
  // by its count of PaintUses and disables it then.
  if (paintUseNum == PaintUses) self.setActive(false);
}

// Two separate rules: the roller spends the load it carries and charges nothing, while the
// surface's own finish tool costs coins. With any other tool selected neither applies and the
// surface stays as it is.
void Interactable_Item::finishRules(const SurfaceKind& kind) {
  UI_Handler& ui = *UI_Handler::sharedInstance;
  GameObject& self = gameObject();
  References* refs = References::sharedInstance.get();
  GameObject* tool = refs ? refs->currSelectedTool.get() : nullptr;
  auto* surface = getComponent<MeshRenderer>();

  if (ui.curSelectedToolName == Tools::PaintRoller) {
    auto* toolHandler = tool ? tool->getComponent<Tools_Handler>() : nullptr;
    MeshRenderer* head = tool ? firstChildRenderer(*tool) : nullptr;
    if (!toolHandler || !head || !surface) {
      reportMissing(Interact, !surface ? self.name() + " has no renderer" : whatTheToolLacks(tool, toolHandler, head));
      return;
    }
    if (toolHandler->havePaint) {
      // The store is fetched before the surface changes, so a finish that could not be recorded is
      // not shown either.
      SettingsStore* store = settingsStore();
      if (!store) return;
      // This has to come before the head is reset: the head's present material is the colour to
      // apply, and the next line replaces it with the handler's mat.
      showFinish(kind.surface, *surface, head->sharedMaterial());
      head->setMaterial(toolHandler->mat);
      toolHandler->havePaint = false;
      // The 0 marks a painted surface and the 1 further down one done with the finish tool;
      // itemNumber says which wall or floor it is.
      recordSurfaceFinish(*store, kind.surface, itemNumber, 0, ui.paintNumber);
      ActionSounds::play(ActionSounds::Action::Paint);
    }
  }
  if (ui.curSelectedToolName == kind.finishTool) {
    // The look comes from the renderer on the tool itself, not from its first child as with the
    // roller.
    auto* finish = tool ? tool->getComponent<MeshRenderer>() : nullptr;
    if (!finish || !surface) {
      reportMissing(Interact,
                    !surface ? self.name() + " has no renderer" : std::string("no ") + kind.finishInHand + " in hand");
      return;
    }
    SettingsStore* store = settingsStore();
    if (!store) return;
    // isEnoughCoins is read straight after this check for this cost. A refusal returns before the
    // surface, the record or either balance has changed.
    ui.CheckforCoins(kind.cost);
    if (!ui.isEnoughCoins) return;
    showFinish(kind.surface, *surface, finish->sharedMaterial());
    // The selection stays; the next surface still reads the hidden tool's look.
    tool->setActive(false);
    recordSurfaceFinish(*store, kind.surface, itemNumber, 1, ui.paintNumber);
    ActionSounds::play(kind.surface == Surface::Wall ? ActionSounds::Action::Paper : ActionSounds::Action::Tile);
    charge(kind.cost, *store);
  }
}

// The two balances are lowered independently, as they may differ. With 40 in play and 20 stored, a
// charge of 25 leaves 15 in play and max(20 - 25, 0) = 0 stored. Callers check that the coins
// suffice, since totalCoins has no floor here.
void Interactable_Item::charge(int cost, SettingsStore& store) {
  UI_Handler& ui = *UI_Handler::sharedInstance;
  ui.totalCoins -= cost;
  // The stored balance is charged from its own value, and never below nothing.
  store.setInt("Coins", std::max(store.getInt("Coins", 0) - cost, 0));
  ui.showCoins();
}

// isDisable must hold the saved value before this is called, as restoreHouse makes sure; a false
// flag changes nothing.
void Interactable_Item::SetStatusAsSavedGame() {
  if (isDisable) gameObject().setActive(false);
}

// Credits through AddCoins on the UI, and sell calls it last, once the item is already marked sold
// and hidden.
void Interactable_Item::SetCoins() {
  if (!UI_Handler::sharedInstance) {
    reportMissing("Interactable_Item.SetCoins", "there is no UI_Handler");
    return;
  }
  UI_Handler::sharedInstance->AddCoins(price);
}

const ClassInfo& Interactable_Item::staticClass() {
  // Built on the first call and shared by later ones. The quoted names are separate from the C++
  // members, so renaming a member does not rename what is registered.
  static const ClassInfo& info = ClassBuilder<Interactable_Item>("Interactable_Item")
                                     .field("itemDescription", &Interactable_Item::itemDescription)
                                     .field("isSaleAble", &Interactable_Item::isSaleAble)
                                     .field("isPaint", &Interactable_Item::isPaint)
                                     .field("isBedroom", &Interactable_Item::isBedroom)
                                     .field("isKitchen", &Interactable_Item::isKitchen)
                                     .field("isWashroom", &Interactable_Item::isWashroom)
                                     .field("isTVLaunch", &Interactable_Item::isTVLaunch)
                                     .field("listNumber", &Interactable_Item::listNumber)
                                     .field("isWallItem", &Interactable_Item::isWallItem)
                                     .field("isNew", &Interactable_Item::isNew)
                                     .field("isDisable", &Interactable_Item::isDisable)
                                     .field("isSold", &Interactable_Item::isSold)
                                     .field("salableItemNumber", &Interactable_Item::salableItemNumber)
                                     .field("price", &Interactable_Item::price)
                                     .field("prefabNumber", &Interactable_Item::prefabNumber)
                                     .field("paintUseNum", &Interactable_Item::paintUseNum)
                                     .field("itemNumber", &Interactable_Item::itemNumber)
                                     .op("Interact_with_Item", &Interactable_Item::Interact_with_Item)
                                     .op("SetCoins", &Interactable_Item::SetCoins)
                                     .op("SetStatusAsSavedGame", &Interactable_Item::SetStatusAsSavedGame)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
