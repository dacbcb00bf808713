/*
 * Only registers Wall, with no fields; its behaviour is inline in the class.
 */
#include "game/enemies/wall.h"

#include "platform/content/type_registrar.h"

namespace game {

KELVARRA_REGISTER_TYPE(Wall) {}

}  // namespace game
