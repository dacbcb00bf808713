// Save.txt: whatever the file holds, a board restores from it before the first frame, showing
// the entries the reader accepts up to the first it cannot place; the save at quit writes the
// board it shows, in the board format byte for byte, and the player's file survives beside it.

#include "game/common/board_file.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/game/board_fixture.h"

#include <fstream>

namespace kelvarra::fuzz {
namespace {

constexpr int kPlatforms = 12;
constexpr int kLevels = 10;

// The level each platform shows after restoring from `text`, 0 for none: the entries in order,
// until one names a level without a template or a platform that does not exist.
std::vector<int> ExpectedLevels(const std::string& text) {
  std::vector<int> levels(kPlatforms, 0);
  game::PlatformsData parsed;
  if (platform::FromJson(text, parsed)) return levels;
  for (size_t i = 0; i < parsed.PlatformTower.size() && i < kPlatforms; ++i) {
    const game::Place& place = parsed.PlatformTower[i];
    if (place.Towerlevel <= 0) continue;
    if (place.Towerlevel > kLevels || place.PlaceIndex < 0 || place.PlaceIndex >= kPlatforms) break;
    levels[i] = place.Towerlevel;
  }
  return levels;
}

}  // namespace
}  // namespace kelvarra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvarra::fuzz;
  const std::string input = AsText(data, size);
  kelvarra::test::GameWorld world;
  const std::filesystem::path path = world.dataDir / game::kSaveFileName;
  std::ofstream(path, std::ios::binary).write(input.data(), input.size());

  kelvarra::test::BoardFixture board(world, kPlatforms, kLevels);
  world.Step();
  const std::vector<int> levels = board.Levels();
  Check(levels == ExpectedLevels(input), "the board restored differs from what Save.txt lists");
  world.engine.AppQuit();

  const auto read = ReadSavedRecord<game::PlatformsData>(path);
  Check(read.PlatformTower.size() == kPlatforms, "Save.txt does not list every platform");
  for (int i = 0; i < kPlatforms; ++i) {
    const game::Place& place = read.PlatformTower[i];
    Check(place.PlaceIndex == i, "Save.txt lists a platform out of order");
    Check(place.Towerlevel == (levels[i] > 0 ? levels[i] : -1),
          "Save.txt differs from the board it was written from");
  }
  Check(SomeFileHolds(world.dataDir.Path(), input), "the player's Save.txt is lost");
  return 0;
}
