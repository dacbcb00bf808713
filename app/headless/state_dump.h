#pragma once
// The headless runner's state dump: the frame, the time, the active scene, every progress key,
// the two save files and every object of the scene with every registered field.

#include "platform/content/content_lookup.h"
#include "platform/core/engine.h"

#include <filesystem>
#include <string>

namespace app {

// One JSON document, keys in a fixed order, so that equal states give equal bytes.
std::string StateDump(platform::Engine& engine, const std::filesystem::path& dataDir,
                      const platform::ContentLookup& content);

}  // namespace app
