#include "gameplay/text_type_write.hpp"

#include "gameplay/scene_expectations.hpp"
#include "gameplay/utf16_text.hpp"

namespace renovo::gameplay {

void TextTypeWrite::awake() {
  txt = getComponent<Text>();
  audioSrc = getComponent<AudioSource>();
  if (!txt) {
    reportMissing("TextTypeWrite", "no Text on " + gameObject().name());
    return;
  }
  story = txt->text;
  txt->text.clear();
  startRoutine(PlayText());
}

Routine TextTypeWrite::PlayText() {
  if (audioSrc) audioSrc->play();
  const std::u16string characters = toUtf16(story);
  std::u16string typed;
  for (char16_t c : characters) {
    typed += c;
    if (txt) txt->text = toUtf8(typed);
    co_await Wait::seconds(CharacterDelay);
  }
  if (audioSrc) audioSrc->stop();
}

const ClassInfo& TextTypeWrite::staticClass() {
  static const ClassInfo& info = ClassBuilder<TextTypeWrite>("TextTypeWrite").build();
  return info;
}

}  // namespace renovo::gameplay
