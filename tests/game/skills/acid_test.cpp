#include "game/skills/acid.h"

#include "tests/game/skills/hazard_fixture.h"

namespace kelvarra::test {
namespace {

TEST_F(Hazards, AcidHitsEveryColliderWithinItsRadiusEachPeriod) {
  MakeTarget("Twin", {0.0f, 0.5f, 0.5f}, 0.3f, /*colliders=*/2);
  MakeTarget("Far", {0.0f, 0.5f, 3.0f}, 0.3f);
  world.Step(3);  // already standing there when the pool is placed
  platform::SceneObject& pool = world.Create("Acid");
  auto& acid = pool.Add<game::Acid>();
  EXPECT_EQ(acid.Damage, 3);
  // At 0.1 s a frame the default period of 0.2 s ends every second frame.
  world.Step(6, 0.1f);
  EXPECT_EQ(HitFrames("Twin"), (std::vector<uint64_t>{5, 5, 7, 7, 9, 9}));
  EXPECT_TRUE(HitsOn("Far").empty());
  EXPECT_EQ(HitsOn("Twin").front().damage, 3);
}

}  // namespace
}  // namespace kelvarra::test
