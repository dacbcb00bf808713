// Where the desktop front end looks for a sound output before it opens SDL's audio.

#include "app/desktop/sound_output.h"
#include "platform/storage/file_io.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace app::desktop {
namespace {

using kelvarra::test::TempDir;

// Each row leaves one kind of evidence, or none that counts, and asks HasSoundOutput for a
// verdict. ALSA names playback devices with a final p and capture devices with a final c, so
// pcmC0D0p is enough while pcmC0D0c, a control node and seq are not.
TEST(SoundOutput, FoundThroughADriverAServerOrAPlaybackDevice) {
  const struct {
    const char* what;
    std::string driver;
    std::string pulseServer;
    std::vector<std::string> runtimeFiles;  // under XDG_RUNTIME_DIR
    std::vector<std::string> alsaFiles;     // under the ALSA device folder
    bool expected;
  } cases[] = {
      {"nothing at all", "", "", {}, {}, false},
      {"a driver named by the user", "dummy", "", {}, {}, true},
      {"a PulseAudio address", "", "tcp:localhost", {}, {}, true},
      {"a PulseAudio socket", "", "", {"pulse/native"}, {}, true},
      {"a PipeWire socket", "", "", {"pipewire-0"}, {}, true},
      {"an ALSA playback device", "", "", {}, {"controlC0", "pcmC0D0p"}, true},
      {"ALSA with capture and control only", "", "", {}, {"controlC0", "pcmC0D0c", "seq"}, false},
      {"an unrelated runtime file", "", "", {"bus"}, {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each row keeps one row's files from satisfying the next.
    TempDir dir;
    for (const std::string& file : c.runtimeFiles) {
      // The socket name may include a folder, as in pulse/native, so the parent is created first.
      // Rows without runtime files leave the run folder missing altogether.
      std::filesystem::create_directories((dir / "run" / file).parent_path());
      ASSERT_TRUE(platform::WriteFileAtomic(dir / "run" / file, ""));
    }
    std::filesystem::create_directories(dir / "snd");
    // Ordinary files stand in for device nodes, so detection has to go by name.
    for (const std::string& file : c.alsaFiles)
      ASSERT_TRUE(platform::WriteFileAtomic(dir / "snd" / file, ""));
    SoundOutputPlaces places{c.driver, c.pulseServer, dir / "run", dir / "snd"};
    EXPECT_EQ(HasSoundOutput(places), c.expected);
  }
}

// Absent folders must count as no evidence and not raise an error.
TEST(SoundOutput, MissingFoldersMeanNoOutput) {
  TempDir dir;
  EXPECT_FALSE(HasSoundOutput({"", "", dir / "no-run", dir / "no-snd"}));
  EXPECT_FALSE(HasSoundOutput({"", "", "", dir / "no-snd"}));
}

}  // namespace
}  // namespace app::desktop
