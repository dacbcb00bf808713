/*
 * Checks what sets a mine off and what its blast does. The fixture adds a sound player and a mine
 * to the hazard field; the tests then move objects into the mine's trigger and look at the
 * recorded hits, the effect objects and the plays counted by the null audio backend.
 */
#include "game/skills/mine.h"

#include "game/enemies/bullet.h"
#include "game/presentation/sound_player.h"
#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/null_audio_backend.h"
#include "tests/game/skills/hazard_fixture.h"

namespace kelvarra::test {
namespace {

using platform::Vec3;

class MineTest : public Hazards {
 protected:
  MineTest()
      : boom("boom", [](platform::Scene& scene, platform::SceneObject* parent) {
          return &scene.CreateObject("Boom", parent);
        }) {
    platform::SceneObject& sound = world.Create("Sound");
    auto& source = sound.Add<platform::AudioSource>();
    auto& player = sound.Add<game::SoundPlayer>();
    player.audioSource = &source;
    clip.name = "explosion";
    clip.samples.assign(100, 0.0f);
    player.ExplosionSound = &clip;

    // Opened only after the sound objects are complete, and held until the constructor ends, when
    // the mine has its trigger and effect.
    platform::Scene::CreationBatch batch(world.Scene());
    platform::SceneObject& object = world.Create("Mine");
    auto& trigger = object.Add<platform::SphereCollider>();
    trigger.isTrigger = true;
    trigger.radius = 0.4f;
    trigger.centre = {0.0f, 0.5f, 0.0f};  // clear of the floor, which is a damageable wall
    mine = &object.Add<game::Mine>();
    mine->ExplosionEffect = &boom;
  }

  // Asks the scene instead of `mine`, which must not be used once the mine has exploded.
  bool MineStands() { return world.Scene().Find<game::Mine>() != nullptr; }
  size_t Effects() {
    size_t count = 0;
    for (auto* object : world.Scene().RootObjects())
      count += object->Name() == "Boom" ? 1 : 0;
    return count;
  }
  int Explosions() {
    // A cast to a reference throws if the backend is of another type, so a wrong setup fails here
    // and does not count as silence.
    auto& backend = dynamic_cast<platform::NullAudioBackend&>(
        world.engine.Service<platform::Audio>().Backend());
    return backend.PlayCount("explosion");
  }

  platform::CodeTemplate boom;
  platform::AudioClip clip;
  game::Mine* mine = nullptr;
};

TEST_F(MineTest, WhatCarriesNoDamageablePassesWithoutSettingItOff) {
  platform::SceneObject& rock = world.Create("Rock");
  rock.SetPosition({-3.0f, 0.5f, 0.0f});
  rock.Add<platform::SphereCollider>().radius = 0.3f;
  platform::SceneObject& shot = world.Create("Bullet");
  shot.SetPosition({0.0f, 0.5f, -3.0f});
  auto& trigger = shot.Add<platform::SphereCollider>();
  trigger.isTrigger = true;
  trigger.radius = 0.2f;
  auto& bullet = shot.Add<game::Bullet>();
  bullet.BulletSpeed = 20.0f;
  bullet.BulletTransform = &shot;
  // The rock moves 30 times 0.2, from x = -3 to 3, and the bullet covers about 10 units in half a
  // second. The positions checked afterwards prove that both really crossed the mine.
  for (int frame = 0; frame < 30; ++frame) {
    rock.SetPosition(rock.Position() + Vec3(0.2f, 0.0f, 0.0f));
    world.Step();
  }
  EXPECT_GT(shot.Position().z, 3.0f);
  EXPECT_GT(rock.Position().x, 2.0f);
  EXPECT_TRUE(MineStands());
  EXPECT_EQ(Effects(), 0u);
}

TEST_F(MineTest, ADamageableSetsItOffAndEveryDamageableInTheBlastIsHit) {
  platform::SceneObject& enemy = MakeTarget("Enemy", {6.0f, 0.5f, 0.0f});
  MakeTarget("Near", {1.5f, 0.5f, 0.0f});
  MakeTarget("Far", {3.0f, 0.5f, 0.0f});
  // Ten frames are about 0.17 s, more than the first tenth of a second in which the player stays
  // silent.
  world.Step(10);  // the sound player's window opens
  EXPECT_TRUE(MineStands());
  EXPECT_EQ(mine->Damage, 10);
  // Moved from 6 units away to within reach of the trigger, so the blast comes in frame 11.
  enemy.SetPosition({0.3f, 0.5f, 0.0f});
  world.Step();
  EXPECT_EQ(HitsOn("Enemy"), (HitLog{{"Enemy", 10, 11}}));
  EXPECT_EQ(HitsOn("Near"), (HitLog{{"Near", 10, 11}}));
  EXPECT_TRUE(HitsOn("Far").empty());
  EXPECT_FALSE(MineStands());
  EXPECT_EQ(Explosions(), 1);
  EXPECT_EQ(Effects(), 1u);
  world.Step(30);
  EXPECT_EQ(hits->size(), 2u);  // once only
  // With the 30 frames before, 70 have passed, a little over a second.
  world.Step(40);
  EXPECT_EQ(Effects(), 0u);  // the effect goes after 1 s
}

}  // namespace
}  // namespace kelvarra::test
