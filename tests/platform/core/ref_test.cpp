#include "platform/core/ref.h"
#include "platform/core/engine.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using platform::ObjectHandle;
using platform::Ref;
using platform::SceneObject;

TEST(Ref, AReusedSlotReadsNoneToRefsOfItsFormerObject) {
  TestWorld world;
  SceneObject& first = world.Create("first");
  const ObjectHandle handle = first.Handle();
  const Ref<SceneObject> stale(&first);
  world.Scene().Destroy(first);
  world.Step();
  const SceneObject& second = world.Create("second");
  ASSERT_EQ(second.Handle().index, handle.index);  // the slot was taken again
  EXPECT_FALSE(stale);
  EXPECT_EQ(world.Scene().Handles().Find(handle), nullptr);
  EXPECT_EQ(world.Scene().Handles().Find(second.Handle()), &second);
}

TEST(Ref, AHandleOfOneEngineNeverReachesAnother) {
  TestWorld a;
  TestWorld b;
  SceneObject& inA = a.Create("inA");
  SceneObject& inB = b.Create("inB");
  const platform::ObjectTable& tableA = a.Scene().Handles();
  const platform::ObjectTable& tableB = b.Scene().Handles();
  EXPECT_EQ(tableA.Find(inA.Handle()), &inA);
  EXPECT_EQ(tableB.Find(inA.Handle()), nullptr);
  // B's own slot and generation, under A's world id, still lead nowhere in B.
  ObjectHandle forged = inB.Handle();
  forged.world = inA.Handle().world;
  EXPECT_EQ(tableB.Find(forged), nullptr);

  const Ref<SceneObject> refA(&inA);
  const Ref<SceneObject> refB(&inB);
  a.Scene().Destroy(inA);
  a.Step();
  EXPECT_FALSE(refA);
  EXPECT_EQ(refB.Get(), &inB);
}

// A Ref kept past its scene (a static instance, say) reads none in every later scene, including
// one that takes the same world id and hands out the same slot.
TEST(Ref, ARefOutlivingItsSceneReadsNoneInLaterScenes) {
  TestWorld world;
  SceneObject& old = world.Create("old");
  const ObjectHandle handle = old.Handle();
  const Ref<SceneObject> stale(&old);
  // The second load's scene takes the world id that the first scene gave back.
  ASSERT_FALSE(world.engine.LoadScene("One"));
  ASSERT_FALSE(world.engine.LoadScene("Two"));
  const SceneObject& fresh = world.Create("fresh");
  ASSERT_EQ(fresh.Handle().world, handle.world);
  ASSERT_EQ(fresh.Handle().index, handle.index);
  EXPECT_FALSE(stale);
  EXPECT_EQ(world.Scene().Handles().Find(handle), nullptr);
}

#if GTEST_HAS_DEATH_TEST && !defined(NDEBUG)
TEST(RefDeathTest, DereferencingARefWithoutALiveTargetStops) {
  TestWorld world;
  SceneObject& doomed = world.Create("doomed");
  const Ref<SceneObject> dead(&doomed);
  const Ref<platform::Behaviour> component(&doomed.Add<platform::Behaviour>());
  world.Scene().Destroy(doomed);
  world.Step();
  ASSERT_FALSE(dead);  // testing a dead Ref is fine; using it is not
  EXPECT_DEATH((void)dead->Name(),
               "Ref<platform::SceneObject>: dereferenced after its target was destroyed");
  EXPECT_DEATH((void)(*component).Enabled(),
               "Ref<platform::Behaviour>: dereferenced after its target was destroyed");
  const Ref<SceneObject> none;
  EXPECT_DEATH((void)none->Name(), "dereferenced while it refers to nothing");
}
#endif

}  // namespace
}  // namespace kelvarra::test
