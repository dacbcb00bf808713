#include "app/headless/stop_signal.h"

#include <csignal>

namespace app {

namespace {

// The signal that arrived, or 0; written only by the handler.
volatile std::sig_atomic_t stopSignal = 0;

extern "C" void RememberStopSignal(int signal) {
  stopSignal = signal;
}

}  // namespace

void CatchStopSignals() {
  struct sigaction action {};
  action.sa_handler = RememberStopSignal;
  sigemptyset(&action.sa_mask);
  // Restarted system calls: a save under way when the signal comes completes.
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGINT, &action, nullptr);
}

bool StopRequested() {
  return stopSignal != 0;
}

const char* StopSignalName() {
  switch (stopSignal) {
    case SIGTERM:
      return "SIGTERM";
    case SIGINT:
      return "SIGINT";
    default:
      return "";
  }
}

}  // namespace app
