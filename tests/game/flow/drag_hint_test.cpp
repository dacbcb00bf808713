#include "game/flow/drag_hint.h"

#include "tests/game/board_fixture.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

using platform::SceneObject;
using platform::Vec3;

// A hand put on the tower of position 1, its picture 2 units over the tower's foot.
struct HandOnTower {
  explicit HandOnTower(BoardFixture& board) {
    SceneObject& tower = board.PlaceTower(1, 1).Object();
    board.world.Step(60);  // the towers have grown to their size
    platform::Scene::CreationBatch batch(board.world.Scene());
    SceneObject& root = board.world.Create("HandHint", &tower);
    picture = &board.world.Create("Picture", &root);
    picture->SetLocalPosition({0, 2, 0});
    hint = &root.Add<game::DragHint>();
    hint->Hand = picture;
    hint->StrokeSeconds = 1.0f;
    hint->RestSeconds = 0.5f;
  }
  SceneObject* picture;
  game::DragHint* hint;
};

TEST(DragHint, GlidesFromItsTowerToTheNearestOtherOfItsLevelAndStartsOver) {
  GameWorld world;
  BoardFixture board(world);
  board.PlaceTower(4, 1);  // three units away
  board.PlaceTower(2, 2);  // nearer, but of another level
  board.PlaceTower(6, 1);  // five units away
  HandOnTower hand(board);
  const Vec3 rest = board.manager->TowerPositions[1]->Position() + Vec3(0, 2, 0);
  const Vec3 end = board.manager->TowerPositions[4]->Position() + Vec3(0, 2, 0);

  world.Step(20);  // resting half a second
  EXPECT_LT(glm::distance(hand.picture->Position(), rest), 1e-4f);
  world.Step(40);  // half-way through the one-second glide
  EXPECT_LT(glm::distance(hand.picture->Position(), (rest + end) * 0.5f), 0.2f);
  world.Step(40);  // at the other tower, resting there
  EXPECT_LT(glm::distance(hand.picture->Position(), end), 1e-4f);
  world.Step(30);  // and back at its own tower for the next stroke
  EXPECT_LT(glm::distance(hand.picture->Position(), rest), 1e-4f);
}

TEST(DragHint, StaysOverItsTowerWithoutAPartner) {
  GameWorld world;
  BoardFixture board(world);
  board.PlaceTower(3, 2);
  HandOnTower hand(board);
  const Vec3 rest = board.manager->TowerPositions[1]->Position() + Vec3(0, 2, 0);
  for (int i = 0; i < 6; ++i) {
    world.Step(20);
    EXPECT_LT(glm::distance(hand.picture->Position(), rest), 1e-4f);
  }
}

}  // namespace
}  // namespace kelvarra::test
