#pragma once
// Names of scenes and templates are paths below their folder of content/ ("towers/tower_3");
// a name that would lead out of content/ is refused.

#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Nothing for a usable name; else the message, e.g. `template name "../x" leaves content/`.
// `what` is "template" or "scene".
std::optional<std::string> CheckContentName(std::string_view what, std::string_view name);

}  // namespace platform
