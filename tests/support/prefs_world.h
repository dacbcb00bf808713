#pragma once
// A test world with a PrefsStore on its temporary data directory, which a test can reopen as the
// game would after a restart.

#include "platform/storage/prefs_store.h"
#include "tests/support/test_world.h"

#include <memory>

namespace kelvarra::test {

class PrefsWorld : public TestWorld {
 public:
  explicit PrefsWorld(uint64_t seed = 1) : TestWorld(seed) { Reopen(); }

  platform::PrefsStore& Prefs() { return *prefs_; }

  // Quits the current store (writing its changes) and opens a new one on the same directory.
  platform::PrefsStore& Reopen() {
    if (prefs_) prefs_->OnAppQuit();
    prefs_ = &engine.SetService(std::make_unique<platform::PrefsStore>(dataDir.Path()));
    return *prefs_;
  }

 private:
  platform::PrefsStore* prefs_ = nullptr;
};

}  // namespace kelvarra::test
