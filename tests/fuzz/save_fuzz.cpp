// Save.txt: whatever the file holds, a board restores from it before the first frame, and the
// save at quit writes the board it shows, in the board format byte for byte.

#include "game/board/board_file.h"
#include "platform/storage/file_io.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/game/board_fixture.h"

#include <fstream>

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  kelvarra::fuzz::SilenceLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using kelvarra::fuzz::Check;
  constexpr int kPlatforms = 12;
  kelvarra::test::GameWorld world;
  const std::filesystem::path path = world.dataDir / game::kSaveFileName;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), size);

  kelvarra::test::BoardFixture board(world, kPlatforms);
  world.Step();
  const std::vector<int> levels = board.Levels();
  world.engine.AppQuit();

  const auto saved = platform::ReadFile(path);
  Check(saved.has_value(), "the save at quit left no Save.txt");
  game::PlatformsData read;
  Check(!platform::FromJson(*saved, read), "Save.txt written at quit does not read back");
  Check(platform::ToJson(read) == *saved, "Save.txt written at quit is not in the board format");
  Check(read.PlatformTower.size() == kPlatforms, "Save.txt does not list every platform");
  for (int i = 0; i < kPlatforms; ++i) {
    const game::Place& place = read.PlatformTower[i];
    Check(place.PlaceIndex == i, "Save.txt lists a platform out of order");
    Check(place.Towerlevel == (levels[i] > 0 ? levels[i] : -1),
          "Save.txt differs from the board it was written from");
  }
  return 0;
}
