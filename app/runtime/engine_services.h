#pragma once
// The engine services every run of the game has, headless or in a window, with their default
// backends: the progress store, input, audio (silent), haptics (recorded), analytics and
// attribution. Front ends swap in their own backends afterwards.

#include "platform/core/engine.h"

#include <filesystem>

namespace app {

void AddEngineServices(platform::Engine& engine, const std::filesystem::path& dataDir);

}  // namespace app
