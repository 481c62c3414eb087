#pragma once
// The main menu's controller (scene 0): play goes to the game scene through the loading
// screen after offering an interstitial, rate asks the store for its review dialog, more
// games opens the studio's page in the store.
#include "platform/audio.hpp"
#include "platform/component.hpp"
#include "platform/ui.hpp"

namespace renovo::frontend {

class Menu_Handler : public Component {
  RENOVO_COMPONENT(Menu_Handler)

  static constexpr int GameScene = 1;

  Ref<GameObject> bgMusic;  // switched off by play, which silences the menu music
  // Declared by the menu; no menu behaviour uses them.
  Ref<GameObject> loadingPanel;
  Ref<Text> Loading_Progress_text;
  Ref<Image> loadingImg;

  void PlayLevel();
  void RateUs();
  void MoreGames();

 protected:
  void start() override;

 private:
  void playClick(const char* operation);

  Ref<AudioSource> audioSrc;  // the click, on the menu controller's own object
  int lvlPlayed = 0;
};

}  // namespace renovo::frontend
