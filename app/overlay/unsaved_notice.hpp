#pragma once
// The line that tells a player in the window that this run keeps nothing: the data
// directory or its settings store could not be used.
#include <string>

namespace renovo {
class GameObject;
}
namespace renovo::engine {
class World;
}

namespace renovo::app {

inline constexpr double kUnsavedNoticeSeconds = 10;

// "Settings cannot be saved in DIR: playing without saving this time."
std::string unsavedNotice(const std::string& dataDir);

// A band across the top of the screen with `text` on it, above every other canvas and
// not in the way of pointers; it survives scene changes and goes after
// kUnsavedNoticeSeconds of game time. Returns its root, "Unsaved Notice".
GameObject& showUnsavedNotice(engine::World& world, const std::string& text);

}  // namespace renovo::app
