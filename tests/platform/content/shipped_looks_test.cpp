// The shipped towers, enemies and effects dressed as the game shows them: ten tower silhouettes
// that grow with the level and light a flash at every muzzle they fire from, and enemies whose
// hits and kills the player sees.

#include "game/board/tower.h"
#include "game/enemies/enemy.h"
#include "game/presentation/hit_feedback.h"
#include "game/presentation/muzzle_flash.h"
#include "platform/anim/swing.h"
#include "platform/content/content_library.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/render/effect_look.h"
#include "platform/render/flash.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/text.h"
#include "tests/platform/content/shipped_library.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace kelvarra::test {
namespace {

// Every T on `root` and the objects below it, depth first.
template <class T>
std::vector<T*> AllBelow(const platform::SceneObject& root) {
  std::vector<T*> found = root.GetAll<T>();
  for (const platform::SceneObject* child : root.Children()) {
    for (T* match : AllBelow<T>(*child))
      found.push_back(match);
  }
  return found;
}

// The muzzle points a tower's attack fires from.
std::set<std::string> FiringPoints(game::TowerAttackType type) {
  switch (type) {
    case game::TowerAttackType::SingleBullet:
      return {"Muzzle1"};
    case game::TowerAttackType::DoubleBullet:
      return {"Muzzle1", "Muzzle2"};
    case game::TowerAttackType::Rocket:
      return {"Launch1", "Launch2"};
    case game::TowerAttackType::RockerPlusBullet:
      return {"Launch1", "Launch2", "Muzzle1"};
    default:
      return {};
  }
}

TEST(ShippedLooks, TenTowersGrowWithTheirLevelAndFlashWhereTheyFire) {
  const platform::ContentLibrary& library = Shipped();
  ASSERT_FALSE(library.LoadError()) << *library.LoadError();
  GameWorld world;
  float previousTop = 0.0f;
  size_t previousParts = 0;
  for (int level = 1; level <= 10; ++level) {
    SCOPED_TRACE("tower " + std::to_string(level));
    const platform::ObjectTemplate* shape = library.Template("tower_" + std::to_string(level));
    ASSERT_NE(shape, nullptr);
    platform::SceneObject& root =
        world.Scene().Instantiate(*shape, {3.0f * level, 0.0f, 0.0f}, {1, 0, 0, 0});
    const auto* tower = root.Get<game::Tower>();
    ASSERT_NE(tower, nullptr);
    EXPECT_EQ(tower->TowerLevel, level);

    // Taller and more detailed than the level below: the highest shown part and the count of
    // parts, flashes and the highlight left out.
    float top = 0.0f;
    size_t parts = 0;
    for (const auto* mesh : AllBelow<platform::MeshRenderer>(root)) {
      if (!mesh->Object().ActiveInHierarchy() || mesh->Object().GetInParent<platform::Flash>()) {
        continue;
      }
      top = std::max(top, mesh->Object().Position().y);
      ++parts;
    }
    EXPECT_GT(top, previousTop);
    EXPECT_GE(parts, previousParts);
    previousTop = top;
    previousParts = parts;

    // Touches at the height the board's players aim at still find every level.
    const auto* collider = root.Get<platform::BoxCollider>();
    ASSERT_NE(collider, nullptr);
    EXPECT_LE(collider->centre.y - collider->size.y / 2, 0.35f);
    EXPECT_GE(collider->centre.y + collider->size.y / 2, 1.4f);

    // A flash at exactly the points the attack fires from, each lit by this tower.
    std::set<std::string> flashed;
    for (const auto* muzzle : AllBelow<game::MuzzleFlash>(root)) {
      EXPECT_EQ(muzzle->tower.Get(), tower);
      ASSERT_TRUE(muzzle->flash);
      EXPECT_TRUE(muzzle->flash->onlyWhileLit);
      flashed.insert(muzzle->Object().Parent()->Name());
    }
    EXPECT_EQ(flashed, FiringPoints(tower->_TowerAttackType));
  }
}

TEST(ShippedLooks, EnemiesWalkOnSwingingLimbsAndShowTheirHits) {
  const platform::ContentLibrary& library = Shipped();
  ASSERT_FALSE(library.LoadError()) << *library.LoadError();
  for (const char* name : {"enemy", "boss"}) {
    SCOPED_TRACE(name);
    GameWorld world;
    platform::SceneObject& root = world.Scene().Instantiate(*library.Template(name));
    const auto* enemy = root.Get<game::Enemy>();
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(AllBelow<platform::Swing>(root).size(), 4u) << "two arms, two legs";
    const auto* feedback = root.Get<game::HitFeedback>();
    ASSERT_NE(feedback, nullptr);
    EXPECT_EQ(feedback->enemy.Get(), enemy);
    EXPECT_EQ(feedback->flash.Get(), root.Get<platform::Flash>());
    ASSERT_NE(feedback->damageNumber, nullptr);
    ASSERT_NE(feedback->coinNumber, nullptr);
    for (const platform::ObjectTemplate* number : {feedback->damageNumber, feedback->coinNumber}) {
      platform::SceneObject& shown = world.Scene().Instantiate(*number);
      EXPECT_NE(shown.Get<platform::Text>(), nullptr);
      EXPECT_NE(shown.Get<platform::EffectLook>(), nullptr);
    }
  }
}

}  // namespace
}  // namespace kelvarra::test
