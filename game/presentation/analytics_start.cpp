/*
 * Initialises the analytics service from OnStart; the type registers no fields or operations of
 * its own.
 */
#include "game/presentation/analytics_start.h"

#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/services/analytics.h"

namespace game {

void _GA_::OnStart() {
  GetEngine().Service<platform::Analytics>().Initialise();
}

KELVARRA_REGISTER_TYPE(_GA_) {}

}  // namespace game
