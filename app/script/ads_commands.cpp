// Script commands of the simulated ad network and review flow: `ads fill|finish|close|
// fail-display`, `expect-ad`, `wait-ad`, `expect-banner`, `review fail` and
// `expect-reviews`. Their events reach the game at the start of the next frame, as a real
// network's would.
#include "app/script/script_numbers.hpp"
#include "app/script/script_runner.hpp"
#include "device/simulated_ad_network.hpp"
#include "device/simulated_in_app_review.hpp"
#include "engine/core/world.hpp"
#include "platform/services.hpp"

namespace renovo::app {

namespace {

using device::SimulatedAdNetwork;
using device::SimulatedInAppReview;

// Finds the installed network by its concrete type, so another kind of network fails the command
// just as none does. The dereference relies on fail not returning.
SimulatedAdNetwork& adNetwork(ScriptContext& ctx) {
  auto* network = dynamic_cast<SimulatedAdNetwork*>(Services::current().adNetwork);
  if (!network) ctx.fail("no simulated ad network is installed");
  return *network;
}

// Works as adNetwork does, for the review service: a null or differently typed one ends in fail
// before the dereference.
SimulatedInAppReview& review(ScriptContext& ctx) {
  auto* store = dynamic_cast<SimulatedInAppReview*>(Services::current().review);
  if (!store) ctx.fail("no simulated review flow is installed");
  return *store;
}

// Only the exact lower-case words pass. No return follows the last fail, so this too relies on
// fail not coming back.
bool onOff(ScriptContext& ctx, const ScriptWord& word) {
  if (word.text == "on") return true;
  if (word.text == "off") return false;
  ctx.fail("wants on or off, not \"" + word.text + "\"");
}

const char* onScreenName(const SimulatedAdNetwork& network) {
  const auto& shown = network.adOnScreen();
  if (!shown) return "none";
  return shown->format == SimulatedAdNetwork::Format::Interstitial ? "interstitial" : "rewarded";
}

// The first count check makes args[0] readable; each form then narrows the count for itself, three
// words for fill and one for the others.
void adsCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 3, "fill interstitial|rewarded on|off | finish | close | fail-display");
  SimulatedAdNetwork& network = adNetwork(ctx);
  const std::string& what = args[0].text;
  if (what == "fill") {
    ctx.requireArgs(args, 3, 3, "fill interstitial|rewarded on|off");
    const std::string& format = args[1].text;
    if (format != "interstitial" && format != "rewarded")
      ctx.fail("wants interstitial or rewarded, not \"" + format + "\"");
    network.setFill(format == "interstitial" ? SimulatedAdNetwork::Format::Interstitial
                                             : SimulatedAdNetwork::Format::Rewarded,
                    onOff(ctx, args[2]));
    return;
  }
  ctx.requireArgs(args, 1, 1, what);
  if (what == "finish" || what == "close") {
    // Both act on the ad being shown, so without one the script stops here instead of going on as
    // if an ad had been finished or closed.
    if (!network.adOnScreen()) ctx.fail("no ad is on screen");
    if (what == "finish") network.finishAd();
    else network.closeAd();
  } else if (what == "fail-display") {
    // Needs no ad on screen, because it concerns the next one to be displayed.
    network.failNextDisplay();
  } else {
    ctx.fail("wants fill, finish, close or fail-display, not \"" + what + "\"");
  }
}

void expectAdCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "interstitial|rewarded|none");
  const std::string& want = args[0].text;
  // A misspelt kind is refused first, so that it is not reported as a mismatch with the ad on
  // screen.
  if (want != "interstitial" && want != "rewarded" && want != "none")
    ctx.fail("wants interstitial, rewarded or none, not \"" + want + "\"");
  const std::string found = onScreenName(adNetwork(ctx));
  if (found != want) ctx.fail(found == "none" ? "no ad is on screen" : "the ad on screen is " + found);
}

// The manager asks for loads on game time, which a slow window's capped frames hold back
// behind the wall clock that `run` counts: a script that needs an ad waits for it.
void waitAdCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 2, 2, "interstitial|rewarded S");
  const std::string& format = args[0].text;
  if (format != "interstitial" && format != "rewarded")
    ctx.fail("wants interstitial or rewarded, not \"" + format + "\"");
  const double seconds = numberArg(ctx, args[1], 0, 3600, "a number of seconds from 0 to 3600");
  const SimulatedAdNetwork& network = adNetwork(ctx);
  const auto which = format == "interstitial" ? SimulatedAdNetwork::Format::Interstitial
                                              : SimulatedAdNetwork::Format::Rewarded;
  // The limit is kept on the real-time clock, though the loads it waits for are asked for on game
  // time.
  const double end = ctx.world().clock().realTime + seconds;
  // The ad is looked for before the time is checked: with 0 seconds, a loaded ad passes at once
  // and a missing one fails without a frame being run. It is also looked for once more after the
  // last frame.
  while (!network.isLoaded(which)) {
    // The slack keeps rounding in the summed frame times from adding a frame: an end of 2 counts
    // as reached at 1.9999999999.
    if (ctx.world().clock().realTime >= end - 1e-9)
      ctx.fail("no " + format + " ad has loaded after " + args[1].text + " s");
    // The wait has to run frames itself, since the world's clock would otherwise stand still and
    // the loop would not end.
    ctx.runFrames(1);
  }
}

void expectBannerCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "shown|hidden");
  const std::string& want = args[0].text;
  if (want != "shown" && want != "hidden") ctx.fail("wants shown or hidden, not \"" + want + "\"");
  const SimulatedAdNetwork& network = adNetwork(ctx);
  const bool shown = network.bannerShown();
  // A banner that was never created passes as hidden, the same as one that exists but is not
  // shown; only the message for a failed "shown" tells the two apart.
  if (shown != (want == "shown"))
    ctx.fail(shown ? "the banner is shown" : network.banner() ? "the banner is hidden" : "no banner was created");
}

void reviewCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 2, 2, "fail on|off");
  if (args[0].text != "fail") ctx.fail("wants fail, not \"" + args[0].text + "\"");
  // "on" sets one fixed error, PlayStoreNotFound, and "off" puts NoError back; a script cannot
  // choose another code.
  review(ctx).setFailure(onOff(ctx, args[1]) ? ReviewErrorCode::PlayStoreNotFound : ReviewErrorCode::NoError);
}

void expectReviewsCommand(const ScriptArgs& args, ScriptContext& ctx) {
  ctx.requireArgs(args, 1, 1, "N");
  const std::int64_t want = countArg(ctx, args[0]);
  const int found = review(ctx).launches();
  // The count must match exactly, so a dialog launched once too often fails as well as one that is
  // missing. The int is widened for the comparison, so a large N is not cut.
  if (found != want) ctx.fail(std::to_string(found) + " review dialogs were launched");
}

}  // namespace

// Ties the words a script writes to the functions above. A command's name appears only here, while
// its argument forms are spelled out in its own requireArgs call.
void registerAdsCommands(ScriptRunner& runner) {
  runner.addCommand("ads", adsCommand);
  runner.addCommand("expect-ad", expectAdCommand);
  runner.addCommand("wait-ad", waitAdCommand);
  runner.addCommand("expect-banner", expectBannerCommand);
  runner.addCommand("review", reviewCommand);
  runner.addCommand("expect-reviews", expectReviewsCommand);
}

}  // namespace renovo::app
