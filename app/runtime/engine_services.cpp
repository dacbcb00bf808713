#include "app/runtime/engine_services.h"

#include "platform/audio/audio.h"
#include "platform/input/input.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/haptics.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/prefs_store.h"

namespace app {

void AddEngineServices(platform::Engine& engine, const std::filesystem::path& dataDir) {
  // Input comes first: its frame-begin hook is frame step 1. The store comes last, so that its
  // frame-end flush sees everything the frame wrote.
  engine.AddService<platform::DataDirectory>(dataDir);
  engine.AddService<platform::Input>();
  engine.AddService<platform::Audio>();
  engine.AddService<platform::Haptics>(&engine.GetClock());
  engine.AddService<platform::Analytics>(dataDir);
  engine.AddService<platform::Attribution>(dataDir);
  engine.AddService<platform::PrefsStore>(dataDir);
}

}  // namespace app
