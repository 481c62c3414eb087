/*
 * Plays a one-shot clip for a player action or for a change in the coin balance. Callers reach the
 * scene's component through a static reference that awake sets, while the coin chime comes from
 * update, which compares the UI's balance with the one it saw last. Both paths end in playClip,
 * which reports a missing clip or audio source instead of playing.
 */
#include "gameplay/action_sounds.hpp"

#include <string>

#include "gameplay/ui_handler.hpp"
#include "platform/scene_faults.hpp"

namespace renovo::gameplay {

Ref<ActionSounds> ActionSounds::sharedInstance;

// The last ActionSounds to awake takes over the reference, and it is the one that play uses.
void ActionSounds::awake() { sharedInstance = this; }

void ActionSounds::play(Action action) {
  ActionSounds* sounds = sharedInstance.get();
  if (!sounds) return;
  switch (action) {
    case Action::PickUp: return sounds->playClip(sounds->pickUp, "pickUp");
    case Action::TakePaint: return sounds->playClip(sounds->takePaint, "takePaint");
    case Action::Paint: return sounds->playClip(sounds->paint, "paint");
    case Action::Paper: return sounds->playClip(sounds->paper, "paper");
    case Action::Tile: return sounds->playClip(sounds->tile, "tile");
    case Action::Place: return sounds->playClip(sounds->place, "place");
    case Action::Refuse: return sounds->playClip(sounds->refuse, "refuse");
    case Action::DoorOpen: return sounds->playClip(sounds->doorOpen, "doorOpen");
    case Action::DoorClose: return sounds->playClip(sounds->doorClose, "doorClose");
    case Action::PropOpen: return sounds->playClip(sounds->propOpen, "propOpen");
    case Action::PropClose: return sounds->playClip(sounds->propClose, "propClose");
  }
}

void ActionSounds::update() {
  // Whatever moved the balance since the last frame, the coins tell which way; the
  // balance the screen starts with is no change.
  UI_Handler* ui = UI_Handler::sharedInstance.get();
  if (!ui) return;
  const int coins = ui->totalCoins;
  // The first balance seen makes no sound. After 100, a balance of 130 plays coinsGained and 90
  // plays coinsSpent. Changes within one frame count as their net difference, so +20 and -20
  // together stay silent.
  if (heardCoins_ && coins != *heardCoins_)
    playClip(coins > *heardCoins_ ? coinsGained : coinsSpent, coins > *heardCoins_ ? "coinsGained" : "coinsSpent");
  // Stored even when the clip was missing, so that one change is reported once and not on every
  // frame.
  heardCoins_ = coins;
}

void ActionSounds::playClip(const std::shared_ptr<AudioClip>& clip, const char* field) {
  if (!clip) {
    reportMissing("ActionSounds.play", std::string("no clip in ") + field);
    return;
  }
  // Looked up on first use and again while the reference is empty, so a source added later is
  // still found.
  if (!source_) source_ = getComponent<AudioSource>();
  if (!source_) {
    reportMissing("ActionSounds.play", gameObject().name() + " has no AudioSource");
    return;
  }
  source_->playOneShot(clip);
}

const ClassInfo& ActionSounds::staticClass() {
  // Built on the first call; later calls return the same info.
  static const ClassInfo& info = ClassBuilder<ActionSounds>("ActionSounds")
                                     .field("pickUp", &ActionSounds::pickUp)
                                     .field("takePaint", &ActionSounds::takePaint)
                                     .field("paint", &ActionSounds::paint)
                                     .field("paper", &ActionSounds::paper)
                                     .field("tile", &ActionSounds::tile)
                                     .field("place", &ActionSounds::place)
                                     .field("refuse", &ActionSounds::refuse)
                                     .field("doorOpen", &ActionSounds::doorOpen)
                                     .field("doorClose", &ActionSounds::doorClose)
                                     .field("propOpen", &ActionSounds::propOpen)
                                     .field("propClose", &ActionSounds::propClose)
                                     .field("coinsGained", &ActionSounds::coinsGained)
                                     .field("coinsSpent", &ActionSounds::coinsSpent)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
