#include "app/runtime/engine_services.h"

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/input/input.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/haptics.h"
#include "platform/storage/data_dir.h"
#include "platform/storage/file_io.h"
#include "platform/storage/kept_file_writer.h"
#include "platform/storage/prefs_store.h"

namespace app {

namespace {

// Where analytics events go when the data directory is read-only: nowhere.
class DroppedEvents final : public platform::AnalyticsSink {
 public:
  void Write(const platform::AnalyticsEvent&) override {}
  void Flush() override {}
  void Close() override {}
};

}  // namespace

void AddEngineServices(platform::Engine& engine, const std::filesystem::path& dataDir) {
  const bool writable = platform::IsWritableDirectory(dataDir);
  if (writable) {
    // Before anything saves: a run killed in the middle of a save leaves its temporary behind.
    platform::RemoveStaleTemporaryFiles(dataDir);
  } else {
    // Said once here; the store, the save files and analytics then stay quiet about it.
    platform::log::Warn(
        "{}: the data directory is read-only: progress is read from it, but "
        "nothing will be saved",
        dataDir.string());
  }
  // Input comes first: its frame-begin hook is frame step 1. The store comes last, so that its
  // frame-end flush sees everything the frame wrote.
  engine.AddService<platform::DataDirectory>(dataDir, writable);
  engine.AddService<platform::Input>();
  engine.AddService<platform::Audio>();
  engine.AddService<platform::Haptics>(&engine.GetClock());
  if (writable) {
    engine.AddService<platform::Analytics>(dataDir);
  } else {
    engine.AddService<platform::Analytics>(std::make_unique<DroppedEvents>());
  }
  engine.AddService<platform::Attribution>(dataDir);
  engine.AddService<platform::KeptFileWriter>(
      platform::KeptFileWriter::Syncing::kInTheBackground,
      engine.Service<platform::DataDirectory>().ReadOnlyDirectory());
  engine.AddService<platform::PrefsStore>(dataDir);
}

}  // namespace app
