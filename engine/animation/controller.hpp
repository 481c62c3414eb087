#pragma once
// An animation controller: clips of keyframed tracks, states that play them, and the
// transitions between states. Read from content/animations/NAME.json (see
// docs/animation-audio-input.md).
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/math.hpp"
#include "platform/resource.hpp"

namespace renovo {

namespace engine::anim {

enum class Property { Position, Euler, Scale, Field };

// What a track moves: a part found by its path from the animated object ("" is the object
// itself) and one of its transform's properties, or a number field of one of its components.
struct Target {
  std::string path;
  Property property = Property::Position;
  std::string component, field;
  bool relative = false;  // added to (scale: multiplied by) the pose the part had at first
  bool operator<(const Target& o) const;
};

struct Keyframe {
  float time = 0;
  Vec4 value{0};
};

struct Track {
  int target = -1;  // index into AnimatorController::targets
  std::vector<Keyframe> keys;  // by time
  Vec4 sample(float time) const;
};

struct Event {
  float time = 0;
  std::string operation;  // sent to the animated object's components
};

struct Clip {
  std::string name;
  float length = 0;
  bool loop = false;
  std::vector<Track> tracks;
  std::vector<Event> events;  // by time
};

struct State {
  std::string name;
  int clip = -1;  // none: the state moves nothing and ends at once
  float speed = 1;
};

struct Transition {
  int from = -1;  // -1: from any state
  int to = -1;
  std::string trigger;  // empty: none needed
  bool onEnd = false;   // waits for the clip's end
};

}  // namespace engine::anim

class AnimatorController : public Resource {
 public:
  static constexpr const char* Kind = "animations";
  const char* kind() const override { return Kind; }

  std::vector<engine::anim::Target> targets;
  std::vector<engine::anim::Clip> clips;
  std::vector<engine::anim::State> states;
  std::vector<engine::anim::Transition> transitions;
  int defaultState = 0;
  std::set<std::string> triggerNames;

  int findState(const std::string& name) const;

  // Throws std::runtime_error naming what is wrong.
  static std::shared_ptr<AnimatorController> parse(const std::string& text);
  static std::shared_ptr<AnimatorController> readFile(const std::string& path);
};

}  // namespace renovo
