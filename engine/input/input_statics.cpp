// The platform's Input calls, answered by the current world's input system.
#include <cctype>
#include <charconv>
#include <cstring>

#include "engine/input/input_system.hpp"
#include "platform/input.hpp"
#include "platform/ui.hpp"

namespace renovo {

namespace {
// Reads never make the system: a read from inside a stage hook must not add a hook. While
// a modal panel shows (an ad, a dialog) the game reads nothing pressed or moved.
const engine::InputSystem* system() {
  // Null also when no world runs or its input system has not been made. Callers turn null into a
  // neutral answer: 0 for an axis, false for a button or key.
  if (EventSystem::shownModal()) return nullptr;
  return engine::InputSystem::find(engine::World::current());
}

struct NamedKey {
  const char* name;
  int code;
};
// Return and Enter share one code. Lookup by name accepts both, while keyCodeName passes over
// Enter and answers Return.
constexpr NamedKey kNamedKeys[] = {
    {"Backspace", Backspace}, {"Tab", Tab},           {"Return", Return},         {"Enter", Return},
    {"Escape", Escape},       {"Space", Space},       {"Delete", Delete},         {"UpArrow", UpArrow},
    {"DownArrow", DownArrow}, {"RightArrow", RightArrow}, {"LeftArrow", LeftArrow}, {"RightShift", RightShift},
    {"LeftShift", LeftShift}, {"RightControl", RightControl}, {"LeftControl", LeftControl},
    {"RightAlt", RightAlt},   {"LeftAlt", LeftAlt},   {"F1", F1},   {"F2", F2},   {"F3", F3},   {"F4", F4},
    {"F5", F5},               {"F6", F6},             {"F7", F7},   {"F8", F8},   {"F9", F9},   {"F10", F10},
    {"F11", F11},             {"F12", F12},           {"Mouse0", Mouse0}, {"WheelUp", WheelUp},
    {"WheelDown", WheelDown},
};
}  // namespace

float Input::getAxis(const std::string& name) {
  auto* s = system();
  return s ? s->axis(name) : 0.0f;
}
float Input::getAxisRaw(const std::string& name) {
  auto* s = system();
  return s ? s->axisRaw(name) : 0.0f;
}
bool Input::getButton(const std::string& name) {
  auto* s = system();
  return s && s->button(name);
}
bool Input::getButtonDown(const std::string& name) {
  auto* s = system();
  return s && s->buttonDown(name);
}
bool Input::getButtonUp(const std::string& name) {
  auto* s = system();
  return s && s->buttonUp(name);
}
bool Input::getKey(int keyCode) {
  auto* s = system();
  return s && s->key(keyCode);
}
bool Input::getKeyDown(int keyCode) {
  auto* s = system();
  return s && s->keyDown(keyCode);
}
bool Input::getKeyUp(int keyCode) {
  auto* s = system();
  return s && s->keyUp(keyCode);
}

// Tries the table, then a single letter or digit, then a number. Table names must match in case,
// but letters need not: "a" and "A" both give 'a'. On failure keyCode is left unchanged.
bool keyCodeFromName(std::string_view name, int& keyCode) {
  if (name.empty()) return false;
  for (const auto& k : kNamedKeys)
    if (name == k.name) {
      keyCode = k.code;
      return true;
    }
  // This comes before the number rule, so "7" means the key of the character '7' (code 55),
  // whereas "13" is read as code 13.
  if (name.size() == 1 && std::isalnum(static_cast<unsigned char>(name[0]))) {
    keyCode = std::tolower(static_cast<unsigned char>(name[0]));
    return true;
  }
  int number = 0;
  auto [end, err] = std::from_chars(name.data(), name.data() + name.size(), number);
  // The whole word must be a number from 1 to 511: "12a" stops early at the 'a', and "0", "-3" and
  // "512" are out of range.
  if (err == std::errc() && end == name.data() + name.size() && number > 0 && number < 512) {
    keyCode = number;
    return true;
  }
  return false;
}

// Letters come back in upper case, so 'a' (97) gives "A", which keyCodeFromName turns into 97
// again. Codes without a name come back as decimal text: the '7' key gives "55".
std::string keyCodeName(int keyCode) {
  for (const auto& k : kNamedKeys)
    if (k.code == keyCode && std::strcmp(k.name, "Enter") != 0) return k.name;
  if ((keyCode >= 'a' && keyCode <= 'z')) return std::string(1, static_cast<char>(keyCode - 'a' + 'A'));
  return std::to_string(keyCode);
}

}  // namespace renovo
