#pragma once
// A field for the hazards: a wave spawner whose enemies have 100 health, a floor, and damageable
// targets that record each hit with its frame.

#include "game/enemies/damageable.h"
#include "game/enemies/enemy_spawner.h"
#include "game/enemies/wall.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"
#include "tests/support/game_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kelvarra::test {

// One hit: the target's name, the damage and the frame it came in.
struct Hit {
  std::string target;
  int damage;
  uint64_t frame;
  bool operator==(const Hit&) const = default;
};
using HitLog = std::vector<Hit>;

inline std::ostream& operator<<(std::ostream& out, const Hit& hit) {
  return out << hit.target << ":" << hit.damage << "@" << hit.frame;
}

// Writes its hits to a log that outlives it, so a hit after its destruction would show.
class Target : public platform::Behaviour, public game::IDamageable {
 public:
  explicit Target(std::shared_ptr<HitLog> log) : log_(std::move(log)) {}
  void TakeDamage(int damage) override {
    log_->push_back({Object().Name(), damage, GetEngine().GetClock().FrameCount()});
  }

 private:
  std::shared_ptr<HitLog> log_;
};

class Hazards : public testing::Test {
 protected:
  Hazards() {
    spawner = &world.Create("EnemySpawner").Add<game::EnemySpawner>();
    spawner->EnemyHeath = 100;  // set after its creation, which adds the stored difficulty
    platform::SceneObject& floor = world.Create("Floor");
    floor.SetPosition({0.0f, -0.5f, 0.0f});
    floor.Add<platform::BoxCollider>().size = {60.0f, 1.0f, 60.0f};
    floor.Add<game::Wall>();
  }

  // A damageable with one solid sphere of `radius` (or two side by side) at `at`.
  platform::SceneObject& MakeTarget(const std::string& name, platform::Vec3 at, float radius = 0.4f,
                                    int colliders = 1) {
    platform::Scene::CreationBatch batch(world.Scene());
    platform::SceneObject& object = world.Create(name);
    object.SetPosition(at);
    for (int i = 0; i < colliders; ++i) {
      auto& sphere = object.Add<platform::SphereCollider>();
      sphere.radius = radius;
      sphere.centre = {0.2f * static_cast<float>(i), 0.0f, 0.0f};
    }
    object.Add<Target>(hits);
    return object;
  }

  // The hits taken by `name` so far.
  HitLog HitsOn(const std::string& name) const {
    HitLog found;
    for (const Hit& hit : *hits) {
      if (hit.target == name) found.push_back(hit);
    }
    return found;
  }
  std::vector<uint64_t> HitFrames(const std::string& name) const {
    std::vector<uint64_t> frames;
    for (const Hit& hit : HitsOn(name))
      frames.push_back(hit.frame);
    return frames;
  }

  GameWorld world;
  game::EnemySpawner* spawner = nullptr;
  std::shared_ptr<HitLog> hits = std::make_shared<HitLog>();
};

}  // namespace kelvarra::test
