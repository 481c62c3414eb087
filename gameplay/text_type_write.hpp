#pragma once
// Types out its text element's text one UTF-16 character every 0.09 seconds of game time,
// with the typing sound of an audio source on the same object, once per object creation.
#include <string>

#include "platform/audio.hpp"
#include "platform/reflection.hpp"
#include "platform/ui.hpp"

namespace renovo::gameplay {

class TextTypeWrite : public Component {
  RENOVO_COMPONENT(TextTypeWrite)

  static constexpr float CharacterDelay = 0.09f;  // seconds of game time

  const std::string& fullText() const { return story; }

 protected:
  void awake() override;

 private:
  Routine PlayText();

  Ref<Text> txt;
  std::string story;
  Ref<AudioSource> audioSrc;
};

}  // namespace renovo::gameplay
