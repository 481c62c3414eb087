#pragma once
// SIGINT and SIGTERM end a run cleanly: the main loop sees the request between frames.
// A second one before the run has ended ends the program at once.
namespace renovo::app {

void installStopSignals();
bool stopRequested();
void requestStop();
void clearStopRequest();

}  // namespace renovo::app
