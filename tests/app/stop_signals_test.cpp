#include <gtest/gtest.h>

#include <csignal>
#include <unistd.h>

#include "app/stop_signals.hpp"

namespace renovo::test {
namespace {

// Each case runs in a child process of its own, which it ends itself; the status it ends
// with tells what the signals did.
TEST(StopSignals, TheFirstInterruptAsksToStopAndTheSecondEndsTheProgramAtOnce) {
  for (int sig : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sig);
    EXPECT_EXIT(
        {
          app::clearStopRequest();
          app::installStopSignals();
          std::raise(sig);
          _exit(app::stopRequested() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(
        {
          app::clearStopRequest();
          app::installStopSignals();
          std::raise(sig);
          std::raise(sig);
          _exit(0);
        },
        ::testing::KilledBySignal(sig), "");
  }
}

TEST(StopSignals, AnInterruptAfterATerminationRequestEndsTheProgramToo) {
  EXPECT_EXIT(
      {
        app::clearStopRequest();
        app::installStopSignals();
        std::raise(SIGTERM);
        std::raise(SIGINT);
        _exit(0);
      },
      ::testing::KilledBySignal(SIGINT), "");
}

}  // namespace
}  // namespace renovo::test
