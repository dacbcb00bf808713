#pragma once
// Calling a registered operation of a component named as scripts and replays name it: "Type" for
// the first active component of that type in creation order, "object/path:Type" for the
// component of that type on the object at the path.

#include "platform/content/type_registry.h"
#include "platform/core/scene.h"

#include <optional>
#include <string>

namespace app {

platform::Behaviour* FindComponent(platform::Scene& scene, const platform::TypeRegistry& types,
                                   const std::string& target);

// Calls `operation` on the component `target` names, with its argument as text; returns the
// error instead ("no active component matches …", or the operation's own).
std::optional<std::string> CallOperationAt(platform::Scene& scene,
                                           const platform::TypeRegistry& types,
                                           const std::string& target, const std::string& operation,
                                           const std::optional<std::string>& argument);

}  // namespace app
