/*
 * Runs the program from its command line: parses it, sends the inspection commands to their own
 * functions, and otherwise plays in a window or headless. The value returned is the process's exit
 * status.
 */
#include "app/app_main.hpp"

#include <iostream>

#include "app/headless.hpp"
#include "app/inspect/notifications_list.hpp"
#include "app/inspect/save_dump.hpp"
#include "app/inspect/settings_query.hpp"
#include "app/options.hpp"
#include "app/window_mode.hpp"

namespace renovo::app {

int runMain(int argc, const char* const* argv) {
  AppOptions options;
  // A code of 0 or more means the parser has settled the run (help shown, or bad arguments); a
  // negative one means `options` is filled in.
  if (const int code = parseArguments(argc, argv, options, std::cout, std::cerr); code >= 0) return code;
  try {
    switch (options.command) {
      case AppCommand::SettingsList:
      case AppCommand::SettingsGet: return runSettingsCommand(options, std::cout, std::cerr);
      case AppCommand::SaveDump: return runSaveDump(options, std::cout, std::cerr);
      case AppCommand::NotificationsList: return runNotificationsCommand(options, std::cout, std::cerr);
      case AppCommand::Play: break;
    }
    if (!options.headless) return runWindowMode(options);
    if (options.fullscreen) std::cerr << "renovo: --fullscreen only applies to window mode; ignored\n";
    if (!options.screenshotPath.empty()) std::cerr << "renovo: --screenshot only applies to window mode; ignored\n";
    return runHeadless(options);
  } catch (const std::exception& e) {
    // Exceptions from any command or mode end here as one line and status 1.
    std::cerr << "renovo: " << e.what() << "\n";
    return 1;
  }
}

}  // namespace renovo::app
