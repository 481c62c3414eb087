// Script commands of local notifications and alerts: `clock forward SECONDS` moves the
// local clock of headless play on (days pass without frames), `reminders TITLE TEXT ...`
// hands title and text pairs to the scene's LocalNotificationManager,
// `expect-notifications N` checks how many wait to be shown, and `alert TEXT` and
// `notice TEXT SECONDS` raise an alert, whose OK and Cancel log "Alert OK" and
// "Alert Cancel".
#include "app/script/script_numbers.hpp"
#include "app/script/script_runner.hpp"
#include "device/simulated_local_clock.hpp"
#include "platform/log.hpp"
#include "platform/services.hpp"
#include "services/alert_manager.hpp"
#include "services/local_notification_manager.hpp"

namespace renovo::app {

namespace {

void clockCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 2, 2, "forward SECONDS");
  if (args[0].text != "forward") ctx.fail("wants forward, not \"" + args[0].text + "\"");
  // Up to about 300 years: far enough for any schedule, short of the calendar's edge.
  const std::int64_t seconds = wholeArg(ctx, args[1], 0, 10'000'000'000, "a number of seconds from 0 to 10000000000");
  auto* clock = dynamic_cast<device::SimulatedLocalClock*>(Services::current().clock);
  if (!clock) ctx.fail("the local clock is the system's; only headless play can move it");
  clock->jump(seconds);
}

void remindersCommand(const ScriptArgs& args, ScriptContext& ctx) {
  if (args.size() % 2 != 0) ctx.fail("wants TITLE TEXT pairs");
  std::vector<std::string> titles, texts;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    titles.push_back(args[i].text);
    texts.push_back(args[i + 1].text);
  }
  studio::LocalNotificationManager::SharedInstance()->SetUpNotifications(titles, texts);
}

void expectNotificationsCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "N");
  const std::int64_t want = countArg(ctx, args[0]);
  LocalNotificationService* service = Services::current().notifications;
  if (!service) ctx.fail("no local-notification service is installed");
  const auto found = static_cast<std::int64_t>(service->scheduledNotifications().size());
  if (found != want) ctx.fail(std::to_string(found) + " notifications are scheduled");
}

void alertCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "TEXT");
  studio::AlertManager::SharedInstance()->ShowAlertWithText(
      args[0].text, [] { log("Alert OK"); }, [] { log("Alert Cancel"); });
}

void noticeCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 2, 2, "TEXT SECONDS");
  const std::int64_t seconds = wholeArg(ctx, args[1], 0, 86400, "a number of seconds from 0 to 86400");
  studio::AlertManager::SharedInstance()->ShowAlertWithoutButtonsAndtimeout(args[0].text, static_cast<int>(seconds));
}

}  // namespace

void registerNotificationCommands(ScriptRunner& runner) {
  runner.addCommand("clock", clockCommand);
  runner.addCommand("reminders", remindersCommand);
  runner.addCommand("expect-notifications", expectNotificationsCommand);
  runner.addCommand("alert", alertCommand);
  runner.addCommand("notice", noticeCommand);
}

}  // namespace renovo::app
