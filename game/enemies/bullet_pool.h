#pragma once
// BulletPool: a tower's projectiles, made up front and handed out again once spent, so that
// steady fire instantiates nothing.

#include "platform/core/behaviour.h"
#include "platform/core/object_template.h"
#include "platform/core/ref.h"

#include <vector>

namespace game {

class Bullet;

class BulletPool : public platform::Behaviour {
 public:
  std::vector<platform::Ref<game::Bullet>> Bullets;
  std::vector<platform::Ref<game::Bullet>> Rockets;
  // The templates, copied from the tower before FillPool.
  const platform::ObjectTemplate* Bullet = nullptr;
  const platform::ObjectTemplate* Rocket = nullptr;
  int BulletIndex = 0;
  int RocketIndex = 0;

  // Makes five inactive bullets and five inactive rockets at the pool's position.
  void FillPool();
  // A spent projectile from the rotation, or a new one in flight when the next entry is busy or
  // gone. The rotation never hands out entry 0.
  game::Bullet* GetBullet();
  game::Bullet* GetRocket();

 private:
  game::Bullet* Make(const platform::ObjectTemplate* objectTemplate, bool rocket);
  game::Bullet* Next(std::vector<platform::Ref<game::Bullet>>& list, int& index,
                     const platform::ObjectTemplate* objectTemplate, bool rocket);
};

}  // namespace game
