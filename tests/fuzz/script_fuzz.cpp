// The headless runner's script: any text parses to commands or to one message naming the file
// and a line of it. A script that parses and takes few frames also runs on the main scene of the
// shipped game (its dump lines left out, so that it writes nowhere but a temporary directory) and
// ends with one of the runner's exit codes.

#include "app/headless/headless_runner.h"
#include "app/headless/script.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

namespace kelvarra::fuzz {
namespace {

// Above this many frames a script is only parsed: the game's steps are what a run costs.
constexpr double kMaxRunFrames = 240;
constexpr float kStepSeconds = 1.0f / 60.0f;

template <class... F>
struct Overloaded : F... {
  using F::operator()...;
};
template <class... F>
Overloaded(F...) -> Overloaded<F...>;

// The frames a command steps the game, as the runner steps them.
double FramesOf(const app::Command& command) {
  return std::visit(
      Overloaded{[](const app::FramesCommand& c) { return double(c.frames); },
                 [](const app::SecondsCommand& c) { return std::ceil(c.seconds / kStepSeconds); },
                 [](const app::TapCommand&) { return 2.0; },
                 [](const app::TapWorldCommand&) { return 2.0; },
                 [](const app::DragCommand& c) { return c.frames + 2.0; },
                 [](const app::DragWorldCommand& c) { return c.frames + 2.0; },
                 [](const app::ReleaseCommand&) { return 1.0; },
                 [](const auto&) { return 0.0; }},
      command);
}

// The script's text without its dump lines, or nothing when it would step too many frames.
std::optional<std::string> RunnableText(const std::string& text, const app::Script& script) {
  double frames = 0;
  std::vector<int> dumpLines;
  for (const app::ScriptLine& line : script.lines) {
    frames += FramesOf(line.command);
    if (std::holds_alternative<app::DumpCommand>(line.command)) dumpLines.push_back(line.number);
  }
  // NaN and infinite seconds fail the comparison too.
  if (!(frames <= kMaxRunFrames)) return std::nullopt;
  std::istringstream in(text);
  std::string kept;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    if (std::find(dumpLines.begin(), dumpLines.end(), number) == dumpLines.end()) kept += line;
    kept += '\n';
  }
  return kept;
}

void Run(const std::string& text) {
  test::TempDir dir;
  const std::filesystem::path scriptFile = dir / "fuzz.txt";
  std::ofstream(scriptFile, std::ios::binary) << text;
  app::GameOptions game;
  game.dataDir = (dir / "data").string();
  game.scene = "Kelvarra";
  auto created = app::GameApp::Create(game);
  Check(std::holds_alternative<std::unique_ptr<app::GameApp>>(created),
        "the shipped game does not start");
  app::HeadlessOptions options;
  options.dt = kStepSeconds;
  options.scriptFile = scriptFile.string();
  const int code = app::RunHeadless(*std::get<std::unique_ptr<app::GameApp>>(created), options);
  Check(code == app::kExitDone || code == app::kExitGameFailure || code == app::kExitUsage,
        "a script run ends with no exit code of the runner");
}

}  // namespace
}  // namespace kelvarra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvarra::fuzz;
  const std::string text = AsText(data, size);
  const int lineCount = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  const auto parsed = app::ParseScript(text, "fuzz.txt");
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    Check(error->starts_with("fuzz.txt:"), "a script error does not name the file");
    return 0;
  }
  const app::Script& script = std::get<app::Script>(parsed);
  int previous = 0;
  for (const app::ScriptLine& line : script.lines) {
    Check(line.number > previous && line.number <= lineCount,
          "script lines are out of order or beyond the text");
    previous = line.number;
  }
  if (const auto runnable = RunnableText(text, script)) Run(*runnable);
  return 0;
}
