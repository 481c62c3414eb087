#pragma once
// Animation players. An Animator plays the states of its controller (a resource of kind
// "animations"); named triggers move it from state to state. Disabled, it stands still.
#include <memory>
#include <set>
#include <string>

#include "platform/component.hpp"
#include "platform/resource.hpp"

namespace renovo {

class AnimatorController;

class Animator : public Component {
  RENOVO_COMPONENT(Animator)

  Animator();
  ~Animator() override;

  // A trigger stays set until a transition uses it or it is reset.
  void setTrigger(const std::string& name);
  void resetTrigger(const std::string& name);
  bool isTriggerSet(const std::string& name) const;
  const std::set<std::string>& triggers() const { return triggers_; }

  // The current state ("" before the first frame or without a controller).
  const std::string& stateName() const;
  bool isInState(const std::string& name) const { return stateName() == name; }
  // Share of the state's clip played: 0 to 1, a looping clip starting again at 0.
  float normalizedTime() const;
  // Goes to a state at once, at a share of its clip.
  void play(const std::string& state, float normalizedTime = 0);

  const std::shared_ptr<AnimatorController>& controller() const { return controller_; }
  void setController(std::shared_ptr<AnimatorController> controller);

  // Multiplies the clips' speed.
  float speed = 1;

 protected:
  void update() override;

 private:
  struct Playback;
  void advance(float dt);
  void enter(int state, float normalizedTime);
  void applyPose();
  void unknownTrigger(const std::string& name);

  std::shared_ptr<AnimatorController> controller_;
  std::set<std::string> triggers_;
  std::unique_ptr<Playback> run_;
};

}  // namespace renovo
