#pragma once
// The quiet loops under play: the garden's outside, the rooms' inside, faded into each
// other as the player steps over a room's floor (References.floors) or off it. Each
// source plays at the volume the scene gives it, or at none.
#include "platform/audio.hpp"
#include "platform/reflection.hpp"

namespace renovo::gameplay {

class Ambience : public Component {
  RENOVO_COMPONENT(Ambience)

  Ref<AudioSource> garden;
  Ref<AudioSource> rooms;
  float fadeSeconds = 1.5f;  // from silent to full

  bool indoors() const { return indoors_; }

 protected:
  void start() override;
  void update() override;

 private:
  bool playerOverAFloor() const;
  void fade(AudioSource& source, float full, bool heard, float step) const;

  float gardenVolume_ = 0;
  float roomsVolume_ = 0;
  bool indoors_ = false;
};

}  // namespace renovo::gameplay
