#include "gameplay/text_type_write.hpp"

#include "gameplay/utf16_text.hpp"
#include "platform/scene_faults.hpp"

namespace renovo::gameplay {
namespace {

bool isHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

}  // namespace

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
  // The first half of a surrogate pair has no UTF-8 form of its own: it waits here and
  // joins the text with its second half.
  std::u16string pending;
  for (char16_t c : characters) {
    pending += c;
    // Onto the element's text as it is now, so a change made while typing stays.
    if (txt && !isHighSurrogate(c)) {
      txt->text += toUtf8(pending);
      pending.clear();
    }
    co_await Wait::seconds(CharacterDelay);
  }
  if (audioSrc) audioSrc->stop();
}

const ClassInfo& TextTypeWrite::staticClass() {
  static const ClassInfo& info = ClassBuilder<TextTypeWrite>("TextTypeWrite").build();
  return info;
}

}  // namespace renovo::gameplay
