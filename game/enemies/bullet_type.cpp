/*
 * Registers the text names of the projectile kinds with the content system.
 */
#include "game/enemies/bullet_type.h"

#include "platform/content/type_registrar.h"

namespace game {

KELVARRA_REGISTER_ENUM(BulletType) {
  e.Value("Bullet", BulletType::Bullet);
  e.Value("Rocket", BulletType::Rocket);
  e.Value("Laser", BulletType::Laser);
}

}  // namespace game
