#pragma once
// What the command line asks the `renovo` executable to do.
#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

namespace renovo::app {

enum class AppCommand {
  Play,          // window mode, or headless with --headless
  SettingsList,  // renovo settings list
  SettingsGet,   // renovo settings get KEY
  SaveDump,      // renovo save dump FILE
  NotificationsList,  // renovo notifications list
};

struct AppOptions {
  AppCommand command = AppCommand::Play;
  bool headless = false;
  std::string scriptPath;   // empty: no script
  std::string dataDir;      // settings store, save file and caches; always absolute
  std::string configPath;   // deployment configuration (TOML); empty: none
  std::string logPath;      // empty: standard output
  std::string contentDir;   // build list, scenes and resources
  int windowWidth = 1280;
  int windowHeight = 720;
  bool fullscreen = false;
  float renderScale = 0;     // the 3D view's share of the window, 0.25..1; 0: the stored setting
  bool renderScaleAuto = false;  // --render-scale auto: the automatic scale in any run
  std::string screenshotPath;
  std::int64_t frames = -1;  // frames to run; -1 until stopped
  std::string settingKey;    // renovo settings get KEY
  std::string saveFile;      // renovo save dump FILE
};

// The content folder the build was made with.
std::string defaultContentDir();

// Fills `options` from the command line. Returns -1 to go on, or the exit status to
// stop with: 0 after --help (printed to `out`), 2 after a bad argument (one line
// saying what is wrong and the usage, printed to `err`).
int parseArguments(int argc, const char* const* argv, AppOptions& options, std::ostream& out, std::ostream& err);
int parseArguments(const std::vector<std::string>& args, AppOptions& options, std::ostream& out, std::ostream& err);

// The most --frames takes: over 190 days at 60 frames a second.
inline constexpr std::int64_t kMaxFrames = 1'000'000'000;

// A count written in decimal digits alone, 0 to `max`. False (and `count` untouched)
// for anything else: signs, blanks, "0x5", "1e3", numbers past `max`.
bool parseCount(const std::string& text, std::int64_t max, std::int64_t& count);

// Turns a relative data folder into an absolute one under the working folder, without
// resolving links (the folder may be reached through one). Empty on success, else why not.
std::string makeAbsolute(std::string& dataDir);

// "1280x720" -> 1280, 720. False for anything else (each side 1 to 16384).
bool parseWindowSize(const std::string& text, int& width, int& height);

}  // namespace renovo::app
