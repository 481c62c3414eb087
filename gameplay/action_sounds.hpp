#pragma once
// The sounds of what the player does beyond the click, litter and door clips of
// UI_Handler.audios, and the coins' chime when the balance moves. They play on this
// object's own audio source, so the UI controller's source keeps to its three clips.
// One per game scene; a scene without it is silent there.
#include <memory>
#include <optional>

#include "platform/audio.hpp"
#include "platform/reflection.hpp"

namespace renovo::gameplay {

class ActionSounds : public Component {
  RENOVO_COMPONENT(ActionSounds)

  enum class Action {
    PickUp,
    TakePaint,
    Paint,
    Paper,
    Tile,
    Place,
    Refuse,
    DoorOpen,
    DoorClose,
    PropOpen,
    PropClose
  };

  static Ref<ActionSounds> sharedInstance;

  std::shared_ptr<AudioClip> pickUp;  // furniture taken up to be moved
  std::shared_ptr<AudioClip> takePaint;  // from a bucket
  std::shared_ptr<AudioClip> paint;      // a wall or floor painted
  std::shared_ptr<AudioClip> paper;      // a wall papered
  std::shared_ptr<AudioClip> tile;       // a floor tiled
  std::shared_ptr<AudioClip> place;
  std::shared_ptr<AudioClip> refuse;  // too few coins, or no place for what is carried
  std::shared_ptr<AudioClip> doorOpen;
  std::shared_ptr<AudioClip> doorClose;
  std::shared_ptr<AudioClip> propOpen;  // a wardrobe's or a drawer's door, which swings quicker
  std::shared_ptr<AudioClip> propClose;
  std::shared_ptr<AudioClip> coinsGained;
  std::shared_ptr<AudioClip> coinsSpent;

  // Plays the action's clip once on the scene's ActionSounds, if it has one.
  static void play(Action action);

 protected:
  void awake() override;
  void update() override;

 private:
  void playClip(const std::shared_ptr<AudioClip>& clip, const char* field);

  Ref<AudioSource> source_;
  std::optional<int> heardCoins_;  // the balance when last looked at
};

}  // namespace renovo::gameplay
