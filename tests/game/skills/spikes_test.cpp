/*
 * Checks when a row of spikes hits what stands in its trigger: on entry, and then at the end of
 * each period for as long as the target stays. Frames last 0.3 s and the hit log records the frame
 * of each hit, so expected times appear as frame numbers. The periods run on the row's own clock,
 * whoever is inside.
 */
#include "game/skills/spikes.h"

#include "tests/game/skills/hazard_fixture.h"

namespace kelvarra::test {
namespace {

using platform::Vec3;

class SpikesTest : public Hazards {
 protected:
  // A row 8 wide across z = 0, its trigger clear of the floor; 10 damage per hit.
  game::Spikes& MakeSpikes() {
    platform::Scene::CreationBatch batch(world.Scene());
    platform::SceneObject& object = world.Create("Spikes");
    auto& box = object.Add<platform::BoxCollider>();
    box.isTrigger = true;
    box.size = {8.0f, 1.0f, 1.0f};
    box.centre = {0.0f, 0.6f, 0.0f};
    return object.Add<game::Spikes>();
  }
  static constexpr Vec3 kInside{0.0f, 0.5f, 0.0f};
  static constexpr Vec3 kOutside{0.0f, 0.5f, 5.0f};
};

TEST_F(SpikesTest, HitsOnEntryAndAtTheEndOfEveryPeriodDroppingTheExcess) {
  // The clock restarts from zero at the end of a period, so each one takes four whole frames: 4,
  // 8, 12. Carrying over the 0.2 s left by a period of 1 s, say, would bring the second of these
  // hits in frame 7.
  game::Spikes& spikes = MakeSpikes();
  MakeTarget("Enemy", kInside);
  world.Step(12, 0.3f);
  EXPECT_EQ(spikes.Damage, 10);
  // Entry in the first frame's physics; the periods end at 1.2 s, 2.4 s and 3.6 s.
  EXPECT_EQ(HitsOn("Enemy"),
            (HitLog{{"Enemy", 10, 1}, {"Enemy", 10, 4}, {"Enemy", 10, 8}, {"Enemy", 10, 12}}));
}

TEST_F(SpikesTest, ADamageableThatLeavesIsSparedAndHitAgainOnReentry) {
  MakeSpikes();
  platform::SceneObject& enemy = MakeTarget("Enemy", kInside);
  MakeTarget("Other", kInside);
  world.Step(1, 0.3f);
  enemy.SetPosition(kOutside);
  world.Step(4, 0.3f);  // the period of frame 4 hits only what is inside
  // Re-entry hits at once, in frame 6, without shifting the period, which still ends in frame 8
  // for both targets.
  enemy.SetPosition(kInside);
  world.Step(3, 0.3f);
  EXPECT_EQ(HitFrames("Enemy"), (std::vector<uint64_t>{1, 6, 8}));
  EXPECT_EQ(HitFrames("Other"), (std::vector<uint64_t>{1, 4, 8}));
}

TEST_F(SpikesTest, ADestroyedDamageableIsNotHitByLaterPeriods) {
  game::Spikes& spikes = MakeSpikes();
  platform::SceneObject& doomed = MakeTarget("Doomed", kInside);
  MakeTarget("Survivor", kInside);
  world.Step(5, 0.3f);
  world.Scene().Destroy(doomed);
  world.Step(7, 0.3f);
  EXPECT_EQ(HitFrames("Doomed"), (std::vector<uint64_t>{1, 4}));
  EXPECT_EQ(HitFrames("Survivor"), (std::vector<uint64_t>{1, 4, 8, 12}));
  EXPECT_EQ(spikes.Inside().size(), 1u);
}

TEST_F(SpikesTest, ObjectsWithoutADamageableAreNotListed) {
  game::Spikes& spikes = MakeSpikes();
  platform::SceneObject& rock = world.Create("Rock");
  rock.SetPosition(kInside);
  rock.Add<platform::SphereCollider>().radius = 0.4f;
  world.Step(4, 0.3f);
  EXPECT_TRUE(spikes.Inside().empty());
}

}  // namespace
}  // namespace kelvarra::test
