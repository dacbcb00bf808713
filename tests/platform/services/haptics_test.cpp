/*
 * Checks that a haptics service passes plays on to its backend while switched on and drops them
 * while switched off. The service is tried with a world's clock supplying frame numbers, without a
 * clock, and with a counting backend that is later swapped for the recorder.
 */
#include "platform/services/haptics.h"

#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <vector>

namespace platform {
namespace {

using kelvarra::test::TestWorld;

TEST(Haptics, RecordsInOrderWithFrameNumbersWhileOn) {
  TestWorld world;
  auto& haptics = world.engine.AddService<Haptics>(&world.engine.GetClock());
  ASSERT_NE(haptics.Recorder(), nullptr);
  EXPECT_TRUE(haptics.Enabled());

  world.Step(2);
  haptics.LightImpact();
  world.Step();
  haptics.Success();
  haptics.LightImpact();

  // Step(2) puts the first play on frame 2; one more Step puts both later plays on frame 3, where
  // call order still decides.
  const std::vector<PlayedHaptic> expected = {
      {HapticKind::LightImpact, 2}, {HapticKind::Success, 3}, {HapticKind::LightImpact, 3}};
  EXPECT_EQ(haptics.Recorder()->Played(), expected);
}

TEST(Haptics, SwitchedOffPlaysAndRecordsNothingUntilSwitchedBackOn) {
  Haptics haptics;
  haptics.SetEnabled(false);
  EXPECT_FALSE(haptics.Enabled());
  haptics.LightImpact();
  haptics.Success();
  EXPECT_TRUE(haptics.Recorder()->Played().empty());

  haptics.SetEnabled(true);
  haptics.Success();
  // Without a clock the frame is nullopt. The two plays made while off are dropped, not delivered
  // late.
  const std::vector<PlayedHaptic> expected = {{HapticKind::Success, std::nullopt}};
  EXPECT_EQ(haptics.Recorder()->Played(), expected);
}

// A backend other than the recorder, as the desktop front end plugs in.
class CountingBackend : public HapticsBackend {
 public:
  explicit CountingBackend(int& plays) : plays_(plays) {}
  void Play(HapticKind) override { ++plays_; }

 private:
  // Refers to the test's own counter, which must outlive the backend that Haptics owns.
  int& plays_;
};

TEST(Haptics, AnotherBackendIsGatedByTheSameSwitch) {
  int plays = 0;
  Haptics haptics(std::make_unique<CountingBackend>(plays));
  EXPECT_EQ(haptics.Recorder(), nullptr);
  haptics.LightImpact();
  haptics.SetEnabled(false);
  haptics.Success();
  EXPECT_EQ(plays, 1);

  haptics.SetEnabled(true);
  haptics.SetBackend(std::make_unique<HapticsRecorder>());
  haptics.Success();
  EXPECT_EQ(plays, 1);
  ASSERT_NE(haptics.Recorder(), nullptr);
  EXPECT_EQ(haptics.Recorder()->Played().size(), 1u);
}

}  // namespace
}  // namespace platform
