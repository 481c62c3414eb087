#pragma once

namespace renovo::app {

// The whole of `renovo`: parses the command line and runs what it asks for.
// Exit status: 0 done, 1 failed (a script that did not hold, content or settings that
// cannot be used), 2 bad arguments.
int runMain(int argc, const char* const* argv);

}  // namespace renovo::app
