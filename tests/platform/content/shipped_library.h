#pragma once
// The repository's content/ folder, loaded once for the tests that read the shipped content.

#include "app/runtime/game_app.h"
#include "platform/content/content_library.h"

namespace kelvarra::test {

inline const platform::ContentLibrary& Shipped() {
  static const platform::ContentLibrary library(KELVARRA_SOURCE_DIR "/content", app::GameTypes());
  return library;
}

}  // namespace kelvarra::test
