#pragma once
// A test world with every engine service the game uses, on a temporary data directory.

#include "app/runtime/engine_services.h"
#include "platform/services/haptics.h"
#include "platform/storage/prefs_store.h"
#include "tests/support/test_world.h"

namespace kelvarra::test {

class GameWorld : public TestWorld {
 public:
  explicit GameWorld(uint64_t seed = 1) : TestWorld(seed) {
    app::AddEngineServices(engine, dataDir.Path());
  }

  platform::PrefsStore& Prefs() { return engine.Service<platform::PrefsStore>(); }
  platform::HapticsRecorder& Haptics() { return *engine.Service<platform::Haptics>().Recorder(); }
};

}  // namespace kelvarra::test
