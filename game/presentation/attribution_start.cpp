/*
 * Connects the attribution service through AttributionConnect, which start, resume and the
 * registered operation share.
 */
#include "game/presentation/attribution_start.h"

#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/services/attribution.h"

namespace game {

void _TJ_::OnStart() {
  AttributionConnect();
}

void _TJ_::OnAppPause(bool paused) {
  if (!paused) AttributionConnect();
}

void _TJ_::AttributionConnect() {
  platform::Attribution& attribution = GetEngine().Service<platform::Attribution>();
  // Without an instance no connection is made; the next resume tries again.
  if (attribution.Instance()) attribution.Connect();
}

KELVARRA_REGISTER_TYPE(_TJ_) {
  t.Operation("AttributionConnect", &_TJ_::AttributionConnect);
}

}  // namespace game
