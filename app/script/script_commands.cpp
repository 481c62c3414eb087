// Every subsystem's script commands, one register function each.
#include "app/script/script_runner.hpp"

namespace renovo::app {

// The definitions live elsewhere and no header is included for them, so each one must keep this
// name, namespace and signature or the program does not link.
void registerCoreCommands(ScriptRunner& runner);
void registerSceneCommands(ScriptRunner& runner);
void registerInputCommands(ScriptRunner& runner);
void registerUiCommands(ScriptRunner& runner);
void registerPhysicsCommands(ScriptRunner& runner);
void registerGameCommands(ScriptRunner& runner);
void registerAdsCommands(ScriptRunner& runner);
void registerFrontendCommands(ScriptRunner& runner);
void registerNotificationCommands(ScriptRunner& runner);
void registerNetworkCommands(ScriptRunner& runner);

// The ScriptRunner constructor calls this. A command name used by two subsystems therefore
// surfaces when a runner is built, as the std::logic_error of addCommand, thrown by the later of
// the two.
void registerScriptCommands(ScriptRunner& runner) {
  registerCoreCommands(runner);
  registerSceneCommands(runner);
  registerInputCommands(runner);
  registerUiCommands(runner);
  registerPhysicsCommands(runner);
  registerGameCommands(runner);
  registerAdsCommands(runner);
  registerFrontendCommands(runner);
  registerNotificationCommands(runner);
  registerNetworkCommands(runner);
}

}  // namespace renovo::app
