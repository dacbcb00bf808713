#pragma once
// SIGTERM and SIGINT for runs without a window: the signal asks the run to stop, and the run ends
// between two frames as a closed window does, with the quit hook (so everything is saved) and
// exit code 0. The window needs none of this: SDL turns both signals into its quit event.

namespace app {

// Installs the handlers; main calls this before a headless run or a headless replay.
void CatchStopSignals();

// Whether SIGTERM or SIGINT has arrived since CatchStopSignals.
bool StopRequested();

// The name of the signal that asked the run to stop ("SIGTERM", "SIGINT"); empty when none did.
const char* StopSignalName();

}  // namespace app
