#include "game/meta/tasks.h"

#include "platform/content/type_registrar.h"

namespace game {

// The callbacks are code-side only; the task rows come with the task list.
KELVARRA_REGISTER_TYPE(Tasks) {}

}  // namespace game
