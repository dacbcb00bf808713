// Each shipped layout seen in a landscape window: its ground reaches both sides and the bottom,
// and its sky runs across the whole top edge.

#include "platform/storage/prefs_store.h"
#include "tests/app/headless/run_kelvarra.h"
#include "tests/support/temp_dir.h"

#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <cstdlib>
#include <string>

namespace kelvarra::test {
namespace {

struct Pixel {
  int r, g, b;
  bool Near(const Pixel& other) const {
    return std::abs(r - other.r) + std::abs(g - other.g) + std::abs(b - other.b) <= 12;
  }
};

TEST(LandscapeLayout, GroundAndSkyReachTheEdgesOfA1280x720Window) {
  for (int layout = 1; layout <= 3; ++layout) {
    SCOPED_TRACE("layout " + std::to_string(layout));
    TempDir dir;
    std::filesystem::create_directories(dir / "data");
    {
      platform::PrefsStore prefs(dir / "data");
      prefs.SetInt("CurrentLevel", layout);
      prefs.Flush();
    }
    const auto shot = dir / "shot.png";
    const RunResult run = RunKelvarra(
        "--quiet --scene Kelvarra --width 1280 --height 720 "
        "--frames 2 --screenshot " +
            shot.string() + " --data-dir " + (dir / "data").string(),
        "SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    int width = 0, height = 0, channels = 0;
    stbi_uc* rgb = stbi_load(shot.c_str(), &width, &height, &channels, 3);
    ASSERT_NE(rgb, nullptr);
    ASSERT_EQ(width, 1280);
    ASSERT_EQ(height, 720);
    auto at = [&](int x, int y) {
      const stbi_uc* p = rgb + (static_cast<size_t>(y) * width + x) * 3;
      return Pixel{p[0], p[1], p[2]};
    };
    const Pixel sky = at(width / 2, 1);
    EXPECT_TRUE(at(1, 1).Near(sky));
    EXPECT_TRUE(at(width - 2, 1).Near(sky));
    // The ground under the side columns, high and low, and along the bottom edge.
    for (const auto& [x, y] :
         {std::pair{1, 120}, std::pair{width - 2, 120}, std::pair{1, 360},
          std::pair{width - 2, 360}, std::pair{1, height - 2}, std::pair{width - 2, height - 2}}) {
      SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
      EXPECT_FALSE(at(x, y).Near(sky));
    }
    stbi_image_free(rgb);
  }
}

}  // namespace
}  // namespace kelvarra::test
