// A level of the shipped main scene lost with the board full of towers: the wave walks to the
// line, every tower's head falls off inside the line's trigger handler, and the retry brings the
// board back.

#include "game/board/tower.h"
#include "game/common/keys.h"
#include "game/flow/ui.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/rigid_body.h"
#include "platform/storage/prefs_store.h"
#include "platform/ui/button.h"
#include "tests/app/headless/shipped_game.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kBoardSize = 12;

size_t TowerCount(ShippedGame& game) {
  return game.Engine().ActiveScene().FindAll<game::Tower>().size();
}

// Each head that falls off adds a collider and a body while the line's trigger enter is being
// delivered. Twelve level-2 towers keep the world's collider count under the room it made during
// play until the wave reaches the line, and the heads take it past that room: the world makes
// more room in the middle of the delivery, which is where a reference into its event list would
// be left dangling.
TEST(LostLevel, TheWaveAtTheLineTakesEveryTowersHeadOffAndTheRetryBringsTheBoardBack) {
  ShippedGame game;
  ASSERT_TRUE(game.Ok());
  platform::Engine& engine = game.Engine();
  auto& prefs = engine.Service<platform::PrefsStore>();
  prefs.SetInt(game::keys::kCoins, 100000);
  prefs.SetInt(game::keys::kEnemyHeath, 100000);  // no tower stops the wave
  prefs.SetInt(game::keys::kTowerLevel, 2);
  game::UI::instance->SceneReset();
  engine.Step(kStep);
  engine.Step(kStep);
  game::UI& ui = *game::UI::instance;
  auto& physics = engine.ActiveScene().System<platform::PhysicsWorld>();

  // Listeners on each side of the towers' own: the room the world had when the level was lost,
  // and the room it has once every head has come off.
  size_t roomBefore = 0;
  size_t roomAfter = 0;
  const platform::Subscription before =
      ui.OnFail().Subscribe([&] { roomBefore = physics.ReservedColliders(); });
  for (int i = 0; i < kBoardSize; ++i)
    ASSERT_TRUE(platform::PressButton(*game.Find("HUD/BuyTower")));
  engine.Step(kStep);  // the towers start and listen
  ASSERT_EQ(TowerCount(game), size_t(kBoardSize));
  const platform::Subscription after =
      ui.OnFail().Subscribe([&] { roomAfter = physics.ReservedColliders(); });

  for (int frame = 0; frame < 60 * 120 && !ui.isFail; ++frame)
    engine.Step(kStep);
  ASSERT_TRUE(ui.isFail) << "the wave never reached the line";
  EXPECT_GT(roomAfter, roomBefore)
      << "the heads no longer take the world past the room it had; this test no longer makes the "
         "world grow during delivery: change the board so that they do";
  for (int frame = 0; frame < 30; ++frame)
    engine.Step(kStep);
  EXPECT_EQ(engine.ActiveScene().FindAll<platform::RigidBody>().size(), size_t(kBoardSize))
      << "a falling head for every tower";
  ASSERT_TRUE(game.Find("HUD/Fail")->ActiveInHierarchy());

  ASSERT_TRUE(platform::PressButton(*game.Find("HUD/Fail/Card/Action")));
  engine.Step(kStep);
  engine.Step(kStep);
  EXPECT_FALSE(game::UI::instance->isFail);
  EXPECT_FALSE(game.Find("HUD/Fail")->ActiveInHierarchy());
  EXPECT_EQ(TowerCount(game), size_t(kBoardSize)) << "the board saved at the loss comes back";
  EXPECT_TRUE(engine.ActiveScene().FindAll<platform::RigidBody>().empty());
}

}  // namespace
}  // namespace kelvarra::test
