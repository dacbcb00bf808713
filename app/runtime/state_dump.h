#pragma once
// The state dump of the headless runner and of replay checks: the frame, the time, the active
// scene, every progress key, the two save files and every object of the scene with every
// registered field.

#include "platform/content/content_lookup.h"
#include "platform/core/engine.h"

#include <filesystem>
#include <string>

namespace app {

// One JSON document, keys in a fixed order, so that equal states give equal bytes.
std::string StateDump(platform::Engine& engine, const std::filesystem::path& dataDir,
                      const platform::ContentLookup& content);

// The dump's fingerprint, 16 hex digits: what a replay checks its frames by.
std::string StateFingerprint(platform::Engine& engine, const std::filesystem::path& dataDir,
                             const platform::ContentLookup& content);

}  // namespace app
