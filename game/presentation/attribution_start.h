#pragma once
// _TJ_: connects the install-attribution service when its scene starts and at every resume of
// the application from the background. The key is a setting of the attribution service; it is
// never seen here.

#include "platform/core/behaviour.h"

namespace game {

class _TJ_ : public platform::Behaviour {
 public:
  void OnStart() override;
  // On resume only; a pause sends nothing.
  void OnAppPause(bool paused) override;

  // Makes the attribution instance for the key setting and connects it.
  void AttributionConnect();
};

}  // namespace game
