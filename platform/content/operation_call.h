#pragma once
// Calling a component's registered operation by name, for buttons, signal lists and scripts.

#include "platform/storage/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Behaviour;
class TypeRegistry;

// Calls `operation` of `component`'s type as `types` registers it, with its argument written as
// text ("2", "0.5", "true", any text for a string); no argument for an operation that takes
// none. Returns the error instead, e.g. "Platform.TakeBonus needs an int argument".
std::optional<std::string> CallOperation(const TypeRegistry& types, Behaviour& component,
                                         std::string_view operation,
                                         std::optional<std::string_view> argument = std::nullopt);
// As above with the argument as a JSON value of its kind; null for none.
std::optional<std::string> CallOperationJson(const TypeRegistry& types, Behaviour& component,
                                             std::string_view operation, const Json& argument);

}  // namespace platform
