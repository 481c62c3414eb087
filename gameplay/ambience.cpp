/*
 * Crossfades two audio sources by whether the player stands over a floor. At start each source's
 * scene volume is taken as its full level; each frame then moves one source toward full and the
 * other toward silence.
 */
#include "gameplay/ambience.hpp"

#include <algorithm>

#include "gameplay/references.hpp"
#include "platform/rendering.hpp"
#include "platform/time.hpp"

namespace renovo::gameplay {

void Ambience::start() {
  // Read before the volumes are overwritten below, since these are the levels that later fades
  // return to.
  if (garden) gardenVolume_ = garden->volume;
  if (rooms) roomsVolume_ = rooms->volume;
  indoors_ = playerOverAFloor();
  // The first frame sounds where the player stands, without a fade in from the other.
  if (garden) garden->volume = indoors_ ? 0 : gardenVolume_;
  if (rooms) rooms->volume = indoors_ ? roomsVolume_ : 0;
}

void Ambience::update() {
  indoors_ = playerOverAFloor();
  // Real time: a paused game's sounds play on, and so do their fades.
  const float step = fadeSeconds > 0 ? static_cast<float>(Time::unscaledDeltaTime()) / fadeSeconds : 1;
  if (garden) fade(*garden, gardenVolume_, !indoors_, step);
  if (rooms) fade(*rooms, roomsVolume_, indoors_, step);
}

void Ambience::fade(AudioSource& source, float full, bool heard, float step) const {
  const float target = heard ? full : 0;
  // Scaled by the source's own full level, so that a loud and a quiet source take the same time.
  const float by = step * full;
  source.volume = source.volume < target ? std::min(source.volume + by, target) : std::max(source.volume - by, target);
}

bool Ambience::playerOverAFloor() const {
  References* refs = References::sharedInstance.get();
  // Without a player to place, the garden is the one heard.
  if (!refs || !refs->player) return false;
  const Vec3 at = refs->player->transform().position();
  for (const Ref<GameObject>& floor : refs->floors) {
    auto* renderer = floor ? floor->getComponent<MeshRenderer>() : nullptr;
    if (!renderer) continue;
    const Bounds b = renderer->bounds();
    // The edges count as inside. Height is ignored, so a jump changes nothing.
    if (at.x >= b.min().x && at.x <= b.max().x && at.z >= b.min().z && at.z <= b.max().z) return true;
  }
  return false;
}

const ClassInfo& Ambience::staticClass() {
  static const ClassInfo& info = ClassBuilder<Ambience>("Ambience")
                                     .field("garden", &Ambience::garden)
                                     .field("rooms", &Ambience::rooms)
                                     .field("fadeSeconds", &Ambience::fadeSeconds)
                                     .readOnly("indoors", &Ambience::indoors_)
                                     .build();
  return info;
}

}  // namespace renovo::gameplay
