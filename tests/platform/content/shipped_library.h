#pragma once
// The repository's content/ loaded once with the game's and the engine's types, for the tests
// of what the game ships.

#include "app/runtime/game_app.h"
#include "platform/content/content_library.h"

namespace kelvarra::test {

inline const platform::ContentLibrary& Shipped() {
  static const platform::ContentLibrary library(KELVARRA_SOURCE_DIR "/content", app::GameTypes());
  return library;
}

}  // namespace kelvarra::test
