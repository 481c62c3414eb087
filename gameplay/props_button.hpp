#pragma once
// The game screen's button for the props that open or play a cut scene. The aim check and
// the action and open buttons know nothing of them (they go by tags); this shows a button
// of its own, with a prompt of its own, while the crosshair rests on such a prop, and its
// press (UseProp) runs the prop's own operation. A cut scene that takes the player away
// gets the whole screen out of its way and, after cutSceneSeconds, gives both back.
#include <string>

#include "platform/reflection.hpp"
#include "platform/ui.hpp"

namespace renovo::gameplay {

class Items_to_ActWith;
class Items_to_Open;

class Props_Button : public Component {
  RENOVO_COMPONENT(Props_Button)

  // What the button says.
  static constexpr const char* OpenText = "Open";
  static constexpr const char* CloseText = "Close";
  static constexpr const char* UseText = "Use";

  Ref<GameObject> button;      // shown while a usable prop is aimed at
  Ref<Text> label;             // the button's own text
  Ref<Text> prompt;            // the aimed prop's description, or nothing
  Ref<GameObject> gameScreen;  // hidden for the length of a cut scene
  float cutSceneSeconds = 4;   // game time

  // The button's press (a key or pad shortcut may press it too).
  void UseProp();

  bool playingCutScene() const { return cutScene_; }

 protected:
  void update() override;

 private:
  struct Aimed {
    GameObject* object = nullptr;
    Items_to_Open* opener = nullptr;
    Items_to_ActWith* actor = nullptr;
  };
  // The prop under the crosshair that can be used now; none while something is carried or a
  // cut scene plays.
  Aimed aimedProp() const;
  Routine playCutScene(Ref<GameObject> scene);

  bool cutScene_ = false;
};

}  // namespace renovo::gameplay
