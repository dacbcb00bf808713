#include "game/enemies/bullet_pool.h"

#include "game/enemies/bullet.h"
#include "platform/content/type_registrar.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace game {

game::Bullet* BulletPool::Make(const platform::ObjectTemplate* objectTemplate, bool rocket) {
  if (!objectTemplate) return nullptr;
  platform::SceneObject& object =
      GetScene().Instantiate(*objectTemplate, Object().Position(), {1, 0, 0, 0});
  game::Bullet* projectile = object.Get<game::Bullet>();
  if (!projectile) {
    platform::log::Error("{}: template \"{}\" has no Bullet", Object().Path(),
                         objectTemplate->Name());
    return nullptr;
  }
  if (rocket) projectile->_BulletType = BulletType::Rocket;
  return projectile;
}

void BulletPool::FillPool() {
  for (int i = 0; i < 5; ++i) {
    game::Bullet* bullet = Make(Bullet, false);
    game::Bullet* rocket = Make(Rocket, true);
    if (bullet) bullet->Object().SetActive(false);
    if (rocket) rocket->Object().SetActive(false);
    Bullets.push_back(bullet);
    Rockets.push_back(rocket);
  }
}

game::Bullet* BulletPool::Next(std::vector<platform::Ref<game::Bullet>>& list, int& index,
                               const platform::ObjectTemplate* objectTemplate, bool rocket) {
  const int count = static_cast<int>(list.size());
  ++index;
  if (index >= count) index = 1;
  // When the next entry is in flight or gone, the rest of the rotation is searched for a spent
  // one before a new projectile is made; otherwise, once shots outlive a few requests, the index
  // would trail the newest entries for ever and every shot would add one.
  for (int step = 0; step < count - 1; ++step) {
    const int at = 1 + (index - 1 + step) % (count - 1);
    game::Bullet* entry = list[at].Get();
    if (entry && !entry->isActive) {
      index = at;
      return entry;
    }
  }
  game::Bullet* fresh = Make(objectTemplate, rocket);
  list.push_back(fresh);
  return fresh;
}

game::Bullet* BulletPool::GetBullet() {
  return Next(Bullets, BulletIndex, Bullet, false);
}

game::Bullet* BulletPool::GetRocket() {
  return Next(Rockets, RocketIndex, Rocket, true);
}

KELVARRA_REGISTER_TYPE(BulletPool) {
  t.Field("Bullets", &BulletPool::Bullets);
  t.Field("Rockets", &BulletPool::Rockets);
  t.Field("Bullet", &BulletPool::Bullet);
  t.Field("Rocket", &BulletPool::Rocket);
  t.Field("BulletIndex", &BulletPool::BulletIndex);
  t.Field("RocketIndex", &BulletPool::RocketIndex);
}

}  // namespace game
