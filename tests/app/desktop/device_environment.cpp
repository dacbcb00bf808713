// The device tests open a real window, GL context and audio device. They always use SDL's
// offscreen video (EGL, no X server) and dummy audio drivers, so they behave the same on a
// desktop, under Xvfb and in CI; a machine without EGL fails them rather than skipping.

#include <gtest/gtest.h>

#include <cstdlib>

// Shutting SDL's video down unloads the GL driver, which leaves the driver's own allocations
// unreachable; leak checking would report those, not this program's. Address and undefined
// behaviour checks stay on.
extern "C" const char* __asan_default_options() {
  return "detect_leaks=0";
}

namespace {

class DeviceEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
};

const testing::Environment* const kEnvironment =
    testing::AddGlobalTestEnvironment(new DeviceEnvironment);

}  // namespace
