// Recording a session and playing it again: scripted, bot and window sessions replay headless to
// byte-identical dumps with every recorded state checked; a replay is refused with other content,
// and one that leaves its recording says at which frame.

#include "app/runtime/replay_file.h"
#include "platform/storage/file_io.h"
#include "platform/storage/json.h"
#include "platform/storage/prefs_store.h"
#include "tests/app/headless/run_kelvarra.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <limits>
#include <string>

namespace kelvarra::test {
namespace {

// Touches on the HUD and the board, buttons by path, an operation call, the speed button, a pause
// of the application and a lost level, on the headless runner's screen.
constexpr const char* kSession = R"(press HUD/BuyTower
frames 40
tap 540 1735
frames 10
tap 990 526
tap 990 526
drag 300 1200 700 1300 6
frames 20
press HUD/Settings/Pause
frames 5
press HUD/PausePanel/Card/Action
app-pause
app-resume
frames 10
call UI Fail
frames 10
)";

class Replay : public testing::Test {
 protected:
  std::string Path(const std::string& name) const { return (dir / name).string(); }
  // A fresh data directory each time.
  std::string Data() { return " --data-dir " + Path("data" + std::to_string(++runs_)); }
  // The data directory Data() gave last.
  std::string LastData() const { return Path("data" + std::to_string(runs_)); }
  // Records `script` on the main scene to r.jsonl, headless, with more `flags`.
  void Record(const std::string& script, const std::string& flags = "") {
    ASSERT_TRUE(platform::WriteFileAtomic(dir / "s.txt", script));
    const RunResult run =
        RunKelvarra("--headless --quiet --scene Kelvarra --script " + Path("s.txt") + " --record " +
                    Path("r.jsonl") + " " + flags + Data());
    ASSERT_EQ(run.exitCode, 0) << run.output;
  }

  TempDir dir;

 private:
  int runs_ = 0;
};

TEST_F(Replay, AScriptedSessionReplaysHeadlessToTheSameDumpCheckingEveryFrame) {
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "session.txt", kSession));
  const RunResult recorded =
      RunKelvarra("--headless --quiet --scene Kelvarra --seed 5 --frames 20 --checks 1 --script " +
                  Path("session.txt") + " --record " + Path("r.jsonl") + " --dump " +
                  Path("recorded.json") + Data());
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;

  const RunResult replayed =
      RunKelvarra("--replay " + Path("r.jsonl") + " --dump " + Path("replayed.json"));
  ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
  const std::string dump = platform::ReadFile(dir / "recorded.json").value_or("");
  EXPECT_EQ(platform::ReadFile(dir / "replayed.json").value_or("?"), dump);
  const platform::Json end = platform::Json::parse(dump);
  const int frames = end["frame"].get<int>();
  EXPECT_NE(replayed.output.find(std::to_string(frames) + " frames played, " +
                                 std::to_string(frames) + " states checked"),
            std::string::npos)
      << replayed.output;
  EXPECT_EQ(end["prefs"]["GameSpeed"]["value"], 1) << "x4 by the button, x1 again on failure";

  // Stopped early, the replay's state is the recording's at that frame.
  const RunResult early =
      RunKelvarra("--replay " + Path("r.jsonl") + " --frames 60 --quiet --dump " + Path("60.json"));
  ASSERT_EQ(early.exitCode, 0) << early.output;
  EXPECT_EQ(platform::Json::parse(platform::ReadFile(dir / "60.json").value_or("{}"))["frame"], 60);
}

TEST_F(Replay, ABotSessionReplaysToTheSameDump) {
  const RunResult recorded = RunKelvarra(
      "--headless --quiet --scene Kelvarra --bot merger --levels 2 --dt 0.0666667 --record " +
      Path("bot.jsonl") + " --dump " + Path("recorded.json") + Data());
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  const RunResult replayed =
      RunKelvarra("--replay " + Path("bot.jsonl") + " --quiet --dump " + Path("replayed.json"));
  ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
  EXPECT_EQ(platform::ReadFile(dir / "replayed.json").value_or("?"),
            platform::ReadFile(dir / "recorded.json").value_or(""));
  const std::string replay = platform::ReadFile(dir / "bot.jsonl").value_or("");
  EXPECT_NE(replay.find("\"button\":\"HUD/BuyTower\""), std::string::npos);
  EXPECT_NE(replay.find("\"button\":\"HUD/Victory/Card/Action\""), std::string::npos);
}

// A session played in the window (its script before the first shown frame, then shown frames at
// x4) replays headless with every check met; the saved progress it started from comes along.
TEST_F(Replay, AWindowSessionReplaysHeadless) {
  const std::string data = Data();
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "first.txt", "press HUD/BuyTower\nframes 120\n"));
  ASSERT_EQ(RunKelvarra("--headless --quiet --scene Kelvarra --script " + Path("first.txt") + data)
                .exitCode,
            0);
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "window.txt",
                                        "tap 495 263\ntap 495 263\ntap 270 867\nframes 30\n"));
  const RunResult window = RunKelvarra(
      "--quiet --scene Kelvarra --screenshot " + Path("shot.png") + " --frames 40 --checks 10 " +
          "--script " + Path("window.txt") + " --record " + Path("w.jsonl") + data,
      "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
  ASSERT_EQ(window.exitCode, 0) << window.output;
  const std::string replay = platform::ReadFile(dir / "w.jsonl").value_or("");
  EXPECT_NE(replay.find("\"screen\":[540.0,960.0]"), std::string::npos) << replay.substr(0, 300);
  EXPECT_EQ(replay.find("\"Save.txt\":null"), std::string::npos) << "the saved board comes along";

  const RunResult replayed = RunKelvarra("--replay " + Path("w.jsonl"));
  ASSERT_EQ(replayed.exitCode, 0) << replayed.output;
  // 36 frames of script and 40 shown frames of four steps each: 196 frames, checked every 10.
  EXPECT_NE(replayed.output.find("196 frames played, 19 states checked"), std::string::npos)
      << replayed.output;
}

TEST_F(Replay, OtherContentIsRefusedNamingBothFingerprints) {
  Record("frames 30\n");
  const auto recorded = app::ParseReplay(platform::ReadFile(dir / "r.jsonl").value_or(""), "r");
  ASSERT_TRUE(std::holds_alternative<app::Replay>(recorded));
  const std::string recordedHash = std::get<app::Replay>(recorded).start.contentHash;

  std::filesystem::copy(KELVARRA_SOURCE_DIR "/content", dir / "content",
                        std::filesystem::copy_options::recursive);
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "content/notes.txt", "one more file"));
  const RunResult refused =
      RunKelvarra("--replay " + Path("r.jsonl") + " --content " + Path("content"));
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.output.find("recorded with content " + recordedHash + ", but " +
                                Path("content") + " is content "),
            std::string::npos)
      << refused.output;
  EXPECT_EQ(refused.output.find("playing in"), std::string::npos) << "refused before it starts";
}

// A replay whose touch was moved no longer matches its checks: it stops at the first frame
// that differs and says so. The moved press misses the buy button in frame 21, which shows no
// difference yet; the release in frame 22 buys nothing, where the recording bought a tower.
TEST_F(Replay, AReplayThatLeavesItsRecordingStopsAtTheFirstFrameThatDiffers) {
  Record("frames 20\ntap 540 1735\nframes 10\n", "--checks 1");
  std::string replay = platform::ReadFile(dir / "r.jsonl").value_or("");
  const std::string press = "{\"frame\":21,\"press\":[540.0,1735.0]}";
  ASSERT_NE(replay.find(press), std::string::npos) << replay.substr(0, 400);
  replay.replace(replay.find(press), press.size(), "{\"frame\":21,\"press\":[20.0,1735.0]}");
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "moved.jsonl", replay));
  const RunResult moved = RunKelvarra("--replay " + Path("moved.jsonl"));
  EXPECT_EQ(moved.exitCode, 1);
  EXPECT_NE(moved.output.find("moved.jsonl: frame 22: the game's state is not the recorded one"),
            std::string::npos)
      << moved.output;
}

// The data directory's starting files are recorded as they are: a board file with a byte that
// is not UTF-8 (which the game rejects, and would read as a board of one tower with U+FFFD in its
// place) and a store float JSON has no number for. The replay plays with every state as recorded.
TEST_F(Replay, StartingFilesAndStoreFloatsJsonCannotHoldReplayAsRecorded) {
  const std::string data = Data();
  const std::filesystem::path dataDir = LastData();
  std::filesystem::create_directories(dataDir);
  ASSERT_TRUE(platform::WriteFileAtomic(
      dataDir / "Save.txt",
      "{\"Note\":\"\xff\",\"PlatformTower\":[{\"PlaceIndex\":0,\"Towerlevel\":3}]}"));
  {
    platform::PrefsStore prefs(dataDir);
    prefs.SetFloat("Unused", std::numeric_limits<float>::infinity());
    prefs.Flush();
  }
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "s.txt", "frames 120\n"));
  const RunResult recorded =
      RunKelvarra("--headless --quiet --scene Kelvarra --checks 10 --script " + Path("s.txt") +
                  " --record " + Path("r.jsonl") + data);
  ASSERT_EQ(recorded.exitCode, 0) << recorded.output;
  const RunResult replayed = RunKelvarra("--replay " + Path("r.jsonl"));
  EXPECT_EQ(replayed.exitCode, 0) << replayed.output;
  EXPECT_NE(replayed.output.find("120 frames played, 12 states checked"), std::string::npos)
      << replayed.output;
}

TEST_F(Replay, AReplayStartsOnlyInAnEmptyDataDirectory) {
  Record("frames 5\n");
  const RunResult refused =
      RunKelvarra("--replay " + Path("r.jsonl") + " --data-dir " + LastData());
  EXPECT_EQ(refused.exitCode, 2);
  EXPECT_NE(refused.output.find("give a new or empty data directory"), std::string::npos)
      << refused.output;
  EXPECT_EQ(
      RunKelvarra("--replay " + Path("r.jsonl") + " --quiet --data-dir " + Path("new")).exitCode,
      0);
  EXPECT_TRUE(std::filesystem::exists(dir / "new/prefs.sqlite3"));
}

TEST(ReplayFlags, FlagsAReplayTakesFromItsRecordingAreRefused) {
  TempDir dir;
  ASSERT_TRUE(platform::WriteFileAtomic(dir / "r.jsonl", "{}\n"));
  const std::string replay = " --replay " + (dir / "r.jsonl").string();
  const struct {
    std::string arguments;
    std::string message;
  } cases[] = {
      {replay + " --seed 3", "--replay plays what was recorded"},
      {replay + " --scene Kelvarra", "--replay plays what was recorded"},
      {replay + " --record " + (dir / "again.jsonl").string(), "--replay plays what was recorded"},
      {replay + " --headless --window", "--window and --headless exclude each other"},
      {" --window", "--window needs --replay"},
      {" --headless --frames 3 --checks 5", "--checks needs --record"},
      {" --bot merger", "--bot needs --headless"},
      {" --fps-report --frames 0", "--fps-report needs --frames N of at least 1"},
      {" --fps-report --headless --frames 3", "--fps-report needs --frames N of at least 1"},
      {" --fps-report", "--fps-report needs --frames N of at least 1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.arguments);
    const RunResult result = RunKelvarra(c.arguments);
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.output.rfind("kelvarra: " + c.message, 0), 0u) << result.output;
    EXPECT_EQ(std::count(result.output.begin(), result.output.end(), '\n'), 1) << result.output;
  }
}

}  // namespace
}  // namespace kelvarra::test
