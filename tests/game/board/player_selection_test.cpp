/*
 * Drives tower selection, dragging and merging by sending touches to a small board and reading
 * back the levels shown and saved. A touch goes from a screen point along a ray to the selection,
 * which moves a tower, merges two equals or lets go. Levels read as one number per position, 0 for
 * an empty platform. Several tests step the world once after an action, so that what it destroyed
 * is gone before the levels are read.
 */
#include "game/board/player_selection.h"

#include "game/board/platform.h"
#include "game/board/tower.h"
#include "platform/core/scene_object.h"
#include "platform/physics/physics_world.h"
#include "platform/physics/sphere_collider.h"
#include "platform/storage/file_io.h"
#include "tests/game/board/touch_board.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kelvarra::test {
namespace {

using namespace game;
using platform::Vec3;

// Records the highlight signals of towers, as "<position> on" / "<position> off".
struct Highlights {
  // The listeners capture `this`, so a Highlights must stay at the same address while its
  // subscriptions live. `position` is copied, as the parameter is gone by the time a signal
  // arrives.
  void Watch(Tower& tower, int position) {
    subscriptions.push_back(tower.OnSelect.AddListener(
        [this, position] { events.push_back(std::to_string(position) + " on"); }));
    subscriptions.push_back(tower.OnDeselect.AddListener(
        [this, position] { events.push_back(std::to_string(position) + " off"); }));
  }
  std::vector<std::string> events;
  // Declared after `events`, hence destroyed before it: no subscription held here outlives the
  // vector its listener writes to.
  std::vector<platform::Subscription> subscriptions;
};

class Selection : public testing::Test, protected TouchBoard {};

TEST_F(Selection, AFirstTapHighlightsTheLevelButTheTappedTower) {
  Highlights highlights;
  highlights.Watch(Place(0, 2), 0);
  highlights.Watch(Place(1, 1), 1);
  highlights.Watch(Place(2, 2), 2);
  highlights.Watch(Place(4, 2), 4);
  world.Haptics().Clear();
  TapPlatform(2);
  // The whole level lights up first, the tapped tower included, and then the tapped one goes out:
  // 0, 2 and 4 turn on, then 2 turns off. The tower at 1 is of another level and gets no signal.
  EXPECT_EQ(highlights.events, (std::vector<std::string>{"0 on", "2 on", "4 on", "2 off"}));
  EXPECT_EQ(world.Haptics().Played().size(), 1u);
  EXPECT_EQ(selection->Tower1.Get(), board.platforms[2]->Object().GetInChildren<Tower>());
}

TEST_F(Selection, TappingAnEqualMergesOntoIt) {
  Place(0, 3);
  Place(3, 3);
  Place(5, 1);
  TapPlatform(0);
  TapPlatform(3);
  world.Step();
  EXPECT_EQ(board.Levels(), (std::vector<int>{0, 0, 0, 4, 0, 1}));
  EXPECT_EQ(SavedLevels(), board.Levels());
  EXPECT_FALSE(selection->Tower1);
  EXPECT_FALSE(selection->Tower2);
  EXPECT_EQ(board.manager->Towers.size(), 2u);
}

TEST_F(Selection, ADoubleTapMergesWithTheFirstRegisteredEqual) {
  Place(4, 2);  // registers first
  Place(1, 2);
  Place(2, 2);
  TapPlatform(2);
  TapPlatform(2);
  world.Step();
  // The towers registered in the order 4, 1, 2, so the tapped one at 2 takes the one at 4 as its
  // partner; the equal at 1 stays, though it comes first by position.
  EXPECT_EQ(board.Levels(), (std::vector<int>{0, 2, 3, 0, 0, 0}));
  EXPECT_EQ(SavedLevels(), board.Levels());
  EXPECT_FALSE(selection->Tower1);
  world.Step(60);  // the new tower grows to its full size

  // Alone on its level, a double tap only ends the selection.
  Highlights highlights;
  highlights.Watch(*board.platforms[2]->Object().GetInChildren<Tower>(), 2);
  TapPlatform(2);
  TapPlatform(2);
  EXPECT_EQ(board.Levels(), (std::vector<int>{0, 2, 3, 0, 0, 0}));
  // The first tap gives on, then off for the tapped tower itself; the second gives one more off as
  // the selection ends.
  EXPECT_EQ(highlights.events, (std::vector<std::string>{"2 on", "2 off", "2 off"}));
  EXPECT_FALSE(selection->Tower1);
}

TEST_F(Selection, WhatASecondTapMeets) {
  // At x = 1 the ray meets the tower of position 1, while x = 1.4 is still on that platform but
  // beside the tower, which is why the two taps end differently.
  const struct {
    const char* name;
    Vec3 at;  // where the second tap lands
    std::vector<int> levels;
    bool stillSelected;
  } cases[] = {
      {"a tower of another level clears the selection", {1, 0, 0}, {2, 1, 0, 0, 0, 0}, false},
      {"a free platform takes the tower", {4, 0, 0}, {0, 1, 0, 0, 2, 0}, false},
      {"an occupied platform changes nothing", {1.4f, 0, 0}, {2, 1, 0, 0, 0, 0}, true},
      {"the ground changes nothing", {2.5f, -0.5f, 6}, {2, 1, 0, 0, 0, 0}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TouchBoard here;
    here.Place(0, 2);
    here.Place(1, 1);
    here.TapPlatform(0);
    here.Tap(c.at);
    here.world.Step();
    EXPECT_EQ(here.board.Levels(), c.levels);
    EXPECT_EQ(bool(here.selection->Tower1), c.stillSelected);
  }
}

// A shot in flight between the camera and a tower: on the projectile layer the touch ray passes
// it and reaches the tower; any other layer would take the tap.
TEST_F(Selection, ATapPassesThroughAShotInFlight) {
  const struct {
    const char* name;
    int shotLayer;
    bool selected;
  } cases[] = {
      {"a shot on the projectile layer", platform::kProjectileLayer, true},
      {"the same sphere on the default layer", 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TouchBoard here;
    here.Place(0, 2);
    platform::SceneObject& shot = here.world.Create("Shot");
    shot.SetLayer(c.shotLayer);
    shot.SetPosition(here.PlatformAt(0) + Vec3(0, 4, 0));
    auto& sphere = shot.Add<platform::SphereCollider>();
    // A trigger can stop the touch ray too: in the second case this sphere takes the tap, so the
    // layer alone decides.
    sphere.isTrigger = true;
    sphere.radius = 0.5f;
    here.TapPlatform(0);
    EXPECT_EQ(bool(here.selection->Tower1), c.selected);
  }
}

TEST_F(Selection, AMoveColoursBothPlatformsAndTakesTheNewPlatformsMultiplier) {
  world.Prefs().SetInt("TowerDamagePlus", 15);
  Tower& tower = Place(0, 1);
  board.platforms[3]->TakeBonus(2);
  TapPlatform(0);
  TapPlatform(3);
  EXPECT_EQ(tower.BulletDamage, 20);  // the stats' 10 times 2; the shop's bonus is not added
  EXPECT_EQ(tower.RocketDamage, 10);
  EXPECT_EQ(board.platforms[0]->PlatformMesh->MaterialAt(1), &board.emptyMaterial);
  EXPECT_EQ(board.platforms[3]->PlatformMesh->MaterialAt(1), board.materials[0].get());
  EXPECT_EQ(SavedLevels(), (std::vector<int>{0, 0, 0, 1, 0, 0}));

  TapPlatform(3);
  TapPlatform(5);
  // Platform 5 has no bonus, and the damage goes back to 10 rather than staying at 20: a move
  // works from the stats, not from the current damage.
  EXPECT_EQ(tower.BulletDamage, 10);
  EXPECT_EQ(SavedLevels(), (std::vector<int>{0, 0, 0, 0, 0, 1}));
}

// An equal met on the way wins over a free platform reached later: the second case merges at
// position 2 although the finger goes on to 5. A tower of another level does not hold the drag, so
// the third case lands on 5.
TEST_F(Selection, DropsOfADraggedTower) {
  const struct {
    const char* name;
    std::vector<Vec3> through;  // carried over these points after leaving position 0
    std::vector<int> levels;
  } cases[] = {
      {"released over an equal", {{2, 0, 0}}, {0, 0, 3, 1, 0, 0}},
      {"over an equal and on to a free platform", {{2, 0, 0}, {5, 0, 0}}, {0, 0, 3, 1, 0, 0}},
      {"over another level and on to a free platform", {{3, 0, 0}, {5, 0, 0}}, {0, 0, 2, 1, 0, 2}},
      {"over no free platform", {{2.5f, 0, 6}}, {2, 0, 2, 1, 0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TouchBoard here;
    Tower& carried = here.Place(0, 2);
    here.Place(2, 2);
    here.Place(3, 1);
    here.Drag(0, c.through);
    here.world.Step();
    EXPECT_EQ(here.board.Levels(), c.levels);
    const bool moved = here.board.Levels()[0] == 0;
    EXPECT_EQ(platform::FileExists(here.world.dataDir / "Save.txt"), moved);
    if (moved) {
      EXPECT_EQ(here.SavedLevels(), c.levels);
    }
    // `carried` is read only when its level is still at position 0; after a merge the tower it
    // refers to may be gone.
    if (here.board.Levels()[0] == 2) {
      EXPECT_EQ(carried.Object().Layer(), 0) << "back at rest";
      EXPECT_EQ(carried.Object().Position(), here.PlatformAt(0));
    }
    EXPECT_FALSE(here.selection->DraggetTower);
    EXPECT_FALSE(here.selection->TowerDrag);
  }
}

TEST_F(Selection, ACarriedTowerFloatsAboveTheFingerOutOfTheRaysWay) {
  Tower& carried = Place(0, 2);
  Place(3, 1);
  Touch().PressPrimary(ScreenPoint(PlatformAt(0)));
  world.Step();
  selection->OnBeginDrag();
  Touch().MovePrimary(ScreenPoint(PlatformAt(0)) + platform::Vec2(12.0f, 0.0f));
  world.Step();
  EXPECT_EQ(selection->DraggetTower.Get(), &carried);
  EXPECT_EQ(carried.Object().Layer(), PlayerSelection::kCarriedLayer);
  Touch().MovePrimary(ScreenPoint(PlatformAt(4)));
  world.Step();
  const Vec3 at = carried.Object().Position();
  EXPECT_FLOAT_EQ(at.y, PlayerSelection::kCarryHeight);
  EXPECT_NEAR(at.x, PlatformAt(4).x, 0.05f);
  // Over another tower, the ray passes the carried one and meets the tower below.
  Touch().MovePrimary(ScreenPoint(PlatformAt(3)));
  world.Step();
  EXPECT_EQ(selection->Tower2.Get(), board.platforms[3]->Object().GetInChildren<Tower>());
}

TEST_F(Selection, ADropOnAPlatformTakenSinceGoesHome) {
  Tower& carried = Place(0, 2);
  Touch().PressPrimary(ScreenPoint(PlatformAt(0)));
  world.Step();
  selection->OnBeginDrag();
  Touch().MovePrimary(ScreenPoint(PlatformAt(4)));
  world.Step();
  world.Step();
  board.PlaceTower(4, 1);  // bought meanwhile
  // Platform 4 was free when the finger passed over it and is taken by the release. The finger
  // ends over the ground, with no other platform to land on, so the tower returns to position 0
  // under its old parent.
  Touch().MovePrimary(ScreenPoint({2.5f, 0.0f, 6.0f}));
  world.Step();
  Touch().ReleasePrimary(ScreenPoint({2.5f, 0.0f, 6.0f}));
  selection->OnEndDrag();
  world.Step();
  EXPECT_EQ(board.Levels(), (std::vector<int>{2, 0, 0, 0, 1, 0}));
  EXPECT_EQ(carried.Object().Parent(), &board.platforms[0]->Object());
  EXPECT_EQ(carried.Object().Position(), PlatformAt(0));
  EXPECT_EQ(carried.Object().Layer(), 0);
}

// Level 10 is the last with a template, so equal towers here have no next level: taps, a double
// tap and a drag onto the equal leave both in place, and the dragged tower is back on layer 0.
TEST_F(Selection, TheHighestLevelHasNothingToMergeInto) {
  Place(0, 10);
  Place(1, 10);
  TapPlatform(0);
  TapPlatform(1);
  world.Step();
  EXPECT_EQ(board.Levels(), (std::vector<int>{10, 10, 0, 0, 0, 0}));
  EXPECT_FALSE(platform::FileExists(world.dataDir / "Save.txt")) << "nothing to save";
  EXPECT_FALSE(selection->Tower1);

  TapPlatform(1);
  TapPlatform(1);  // a double tap
  Drag(0, {{1, 0, 0}});
  world.Step();
  EXPECT_EQ(board.Levels(), (std::vector<int>{10, 10, 0, 0, 0, 0}));
  EXPECT_EQ(board.platforms[0]->Object().GetInChildren<Tower>()->Object().Layer(), 0);
}

TEST_F(Selection, TouchesOnTheHudNeverReachTheBoard) {
  Place(0, 2);
  Touch().PressPrimary(ScreenPoint(PlatformAt(0)));
  // Runs during the step, once the touch is sampled; the subscription has to exist before that
  // step, or the press reaches the board unmarked.
  const platform::Subscription hud = Touch().OnSampled.Subscribe([this] {
    if (Touch().TouchDownThisFrame()) Touch().MarkTouchOverHud();
  });
  world.Step();
  EXPECT_FALSE(selection->Tower1);
}

class Merge : public testing::Test, protected TouchBoard {};

TEST_F(Merge, TheNextLevelStandsOnTheReceiversPlatformAndEveryStepRuns) {
  int upgrades = 0;
  const platform::Subscription counting =
      board.tasks->OnTowerUpgrade.Subscribe([&](TaskType type, int amount) {
        EXPECT_EQ(type, TaskType::UpgradeTower);
        EXPECT_EQ(amount, 1);
        ++upgrades;
      });
  Place(1, 4);
  Tower& receiver = Place(3, 4);
  // The receiver was placed last, so a higher index on the result shows that it is a new tower and
  // not the receiver raised by a level.
  const int newest = receiver.Index;
  world.Haptics().Clear();
  // Despite its name this call carries out the merge, and it returns true when it did. The partner
  // is found by level, here the tower at position 1.
  ASSERT_TRUE(board.manager->CanUpgrade(receiver));
  EXPECT_EQ(upgrades, 1);
  EXPECT_EQ(world.Haptics().Played().size(), 1u);
  // Saved within the merge: the partner, destroyed this frame, no longer counts.
  EXPECT_EQ(SavedLevels(), (std::vector<int>{0, 0, 0, 5, 0, 0}));
  Tower* result = board.platforms[3]->Object().GetInChildren<Tower>();
  ASSERT_NE(result, nullptr);
  EXPECT_EQ(result->TowerLevel, 5);
  EXPECT_GT(result->Index, newest);
  world.Step();
  EXPECT_EQ(board.Levels(), (std::vector<int>{0, 0, 0, 5, 0, 0}));
  EXPECT_EQ(board.platforms[3]->PlatformMesh->MaterialAt(1), board.materials[4].get());
  EXPECT_EQ(board.platforms[1]->PlatformMesh->MaterialAt(1), &board.emptyMaterial);
  EXPECT_FALSE(board.manager->CanUpgrade(*result)) << "alone on its level";
}

}  // namespace
}  // namespace kelvarra::test
