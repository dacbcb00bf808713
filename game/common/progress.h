#pragma once
// Access to the progress store from any behaviour.

#include "platform/core/behaviour.h"
#include "platform/core/engine.h"
#include "platform/storage/prefs_store.h"

namespace game {

inline platform::PrefsStore& Progress(const platform::Behaviour& behaviour) {
  return behaviour.GetEngine().Service<platform::PrefsStore>();
}

}  // namespace game
