/*
 * Turns the command line into an AppOptions record. parseArguments declares the options and
 * subcommands to CLI11, then checks the window size, frame count and render scale with stricter
 * parsers of its own, picks the command and fills in default folders. It works on a local record
 * and moves it into the caller's at the very end, so a refused command line leaves the caller's
 * options untouched.
 */
#include "app/options.hpp"

#include <CLI/CLI.hpp>

#include <charconv>
#include <filesystem>
#include <ostream>

#include "device/default_services.hpp"
#include "engine/render/render_scale.hpp"

#ifndef RENOVO_CONTENT_DIR
// Used when the build defines no folder; being relative, it depends on the working directory.
#define RENOVO_CONTENT_DIR "content"
#endif

namespace renovo::app {

std::string defaultContentDir() { return RENOVO_CONTENT_DIR; }

// Reads a count from 0 to `max`, leaving `count` alone on failure. "0600" gives 600; "+5", "1e3"
// and "" are refused.
bool parseCount(const std::string& text, std::int64_t max, std::int64_t& count) {
  // Digits only: no sign, blank, base prefix or separator, and nothing saturates.
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return false;
  std::int64_t value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports a number too large for 64 bits as an error, so it is refused even before
  // the comparison with `max`.
  if (ec != std::errc() || end != text.data() + text.size() || value > max) return false;
  count = value;
  return true;
}

// "1280x720" splits at the 'x' at 4 into 1280 and 720. The outputs are written after both sides
// pass, so a failure changes neither.
bool parseWindowSize(const std::string& text, int& width, int& height) {
  const auto x = text.find('x');
  if (x == std::string::npos || x == 0 || x + 1 >= text.size()) return false;
  auto side = [](std::string_view part, int& out) {
    auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), out);
    // The end test refuses trailing text: in "1280x720x2" the second side is "720x2", and parsing
    // stops at its 'x'. The range also rejects zero and negative numbers, which from_chars would
    // accept.
    return ec == std::errc() && end == part.data() + part.size() && out >= 1 && out <= 16384;
  };
  std::string_view all(text);
  int w = 0, h = 0;
  if (!side(all.substr(0, x), w) || !side(all.substr(x + 1), h)) return false;
  width = w;
  height = h;
  return true;
}

// Rewrites the folder in place and returns an empty string, or returns the problem and leaves the
// folder as it was.
std::string makeAbsolute(std::string& dataDir) {
  std::error_code error;
  std::filesystem::path absolute = std::filesystem::absolute(dataDir, error);
  if (error) return "--data-dir " + dataDir + " cannot be made absolute: " + error.message();
  // "." and empty names only: ".." is left alone, since it may climb out of a link.
  std::filesystem::path clean;
  // From /srv, "./data/" first becomes "/srv/./data/", whose parts are "/", "srv", ".", "data" and
  // an empty one for the trailing slash; the result is "/srv/data".
  for (const auto& part : absolute) {
    if (part != "." && !part.empty()) clean /= part;
  }
  dataDir = clean.string();
  return {};
}

// Returns -1 when the run should go on, otherwise the exit status to end with.
int parseArguments(int argc, const char* const* argv, AppOptions& options, std::ostream& out, std::ostream& err) {
  AppOptions o;
  // The default goes through the same check as a size the user gives.
  std::string window = "1280x720";
  CLI::App app{"Renovo, a house-renovation game.", "renovo"};
  app.add_flag("--headless", o.headless, "Run without a window, on the simulated clock");
  app.add_option("--script", o.scriptPath, "Play a script of commands (see docs/script-runner.md)")
      ->type_name("FILE");
  app.add_option("--data-dir", o.dataDir, "Where settings, the save file and caches live")->type_name("DIR");
  app.add_option("--config", o.configPath, "Deployment configuration (TOML); default: the content's renovo.demo.toml")->type_name("FILE");
  app.add_option("--log", o.logPath, "Write the log to this file instead of standard output")->type_name("FILE");
  app.add_option("--content", o.contentDir, "Content folder (build list, scenes, resources)")->type_name("DIR");
  app.add_option("--window", window, "Window size, e.g. 1280x720")->type_name("WxH");
  app.add_flag("--fullscreen", o.fullscreen, "Fill the screen");
  // Bound as text, like --frames, so that the word "auto" can be accepted and this file's own
  // checks decide what counts as a number.
  std::string renderScale;
  CLI::Option* renderScaleOption = app.add_option("--render-scale", renderScale,
                 "Draw the 3D view at this share of the window's size, 0.25 to 1 (the UI stays sharp), "
                 "or auto: lower it while frames miss 60 a second")
      ->type_name("S");
  app.add_option("--screenshot", o.screenshotPath, "Save a screenshot of the last frame (window mode)")
      ->type_name("FILE");
  std::string frames;
  CLI::Option* framesOption =
      app.add_option("--frames", frames, "Stop after this many frames (0 to " + std::to_string(kMaxFrames) + ")")
          ->type_name("N");

  app.footer(
      "\nExamples:\n  renovo --headless --script content/demo.play\n  renovo --headless --frames 600\n"
      "  renovo settings list --data-dir DIR\n  renovo settings get KEY --data-dir DIR\n"
      "  renovo save dump DIR/gamesave.save\n"
      "  renovo notifications list --data-dir DIR");

  CLI::App* settings = app.add_subcommand("settings", "Inspect the settings store of the data directory");
  // Exactly one subcommand is needed, so a bare `renovo settings` is a usage error.
  settings->require_subcommand(1);
  // Lets an option unknown to the subcommand go up to its parent. Both levels need it for
  // `settings get KEY --data-dir DIR` to reach the top-level --data-dir.
  settings->fallthrough();
  CLI::App* list = settings->add_subcommand("list", "Print every setting as JSON");
  list->fallthrough();
  CLI::App* get = settings->add_subcommand("get", "Print one setting's value");
  get->add_option("KEY", o.settingKey, "The setting's key")->required();
  get->fallthrough();
  CLI::App* save = app.add_subcommand("save", "Inspect a save file");
  save->require_subcommand(1);
  save->fallthrough();
  CLI::App* dump = save->add_subcommand("dump", "Print a save file's record as JSON");
  dump->add_option("FILE", o.saveFile, "The save file")->required();
  dump->fallthrough();

  CLI::App* notifications =
      app.add_subcommand("notifications", "Inspect the local notifications scheduled in the data directory");
  notifications->require_subcommand(1);
  notifications->fallthrough();
  CLI::App* scheduled = notifications->add_subcommand("list", "Print the channels and scheduled notifications as JSON");
  scheduled->fallthrough();

  // Bad arguments share this exit: the problem and the help text go to `err`, with status 2 in
  // place of CLI11's own codes.
  auto usage = [&](const std::string& problem) {
    err << "renovo: " << problem << "\n" << app.help();
    return 2;
  };
  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // Help requests derive from ParseError in CLI11, so they have to be caught before it; they
    // print to `out` and yield 0.
    return app.exit(e, out, err);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e, out, err);
  } catch (const CLI::ParseError& e) {
    return usage(e.what());
  }
  if (!parseWindowSize(window, o.windowWidth, o.windowHeight))
    return usage("--window wants WIDTHxHEIGHT, such as 1280x720, not \"" + window + "\"");
  // count() tells an absent option from an empty one: the first keeps the record's default, the
  // second is refused by parseCount.
  if (framesOption->count() > 0 && !parseCount(frames, kMaxFrames, o.frames))
    return usage("--frames wants a whole number from 0 to " + std::to_string(kMaxFrames) + ", not \"" + frames + "\"");
  if (renderScaleOption->count() > 0 && renderScale == "auto") {
    o.renderScaleAuto = true;
  } else if (renderScaleOption->count() > 0) {
    const auto scale = engine::parseRenderScale(renderScale);
    if (!scale) return usage("--render-scale wants a number from 0.25 to 1, or auto, not \"" + renderScale + "\"");
    o.renderScale = *scale;
  }
  // The innermost subcommand decides; with none given, the record's default command stands.
  if (list->parsed()) o.command = AppCommand::SettingsList;
  if (get->parsed()) o.command = AppCommand::SettingsGet;
  if (dump->parsed()) o.command = AppCommand::SaveDump;
  if (scheduled->parsed()) o.command = AppCommand::NotificationsList;
  if (o.dataDir.empty()) o.dataDir = device::defaultDataDir();
  // Made absolute once, here: every path of the run is built from it, and a later run
  // given the absolute form finds the same files.
  if (std::string problem = makeAbsolute(o.dataDir); !problem.empty()) return usage(problem);
  if (o.contentDir.empty()) o.contentDir = defaultContentDir();
  options = std::move(o);
  return -1;
}

int parseArguments(const std::vector<std::string>& args, AppOptions& options, std::ostream& out, std::ostream& err) {
  // The parser takes the first element as the program's name and skips it, so one is put in front.
  // The pointers borrow from `args`, which outlives the call.
  std::vector<const char*> argv{"renovo"};
  for (const auto& a : args) argv.push_back(a.c_str());
  return parseArguments(static_cast<int>(argv.size()), argv.data(), options, out, err);
}

}  // namespace renovo::app
