/*
 * Registers Player by name, with no fields or operations.
 */
#include "game/presentation/player.h"

#include "platform/content/type_registrar.h"

namespace game {

KELVARRA_REGISTER_TYPE(Player) {}

}  // namespace game
