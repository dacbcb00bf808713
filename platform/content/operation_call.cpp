/*
 * Runs a component's registered operation by name, for callers that hold the argument as text or
 * as JSON. Both entry points resolve the operation from the component's type, check that an
 * argument is present exactly when the operation takes one, convert it to the operation's kind,
 * and only then make the call. A refusal comes back as a message with the operation not called; an
 * empty optional means the call was made.
 */
#include "platform/content/operation_call.h"

#include "platform/content/nearest_names.h"
#include "platform/content/operation_argument.h"
#include "platform/content/type_registry.h"
#include "platform/content/value_codec.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"

namespace platform {

namespace {

// The operation and the name of the component's type, or the error: an unregistered component
// or an unknown operation.
struct Found {
  // Null exactly when `error` is set. It points into the registry's TypeInfo, so it holds only as
  // long as that entry does.
  const OperationInfo* operation = nullptr;
  std::string callee;  // "Platform.TakeBonus"
  std::string error;
};

Found FindOperation(const TypeRegistry& types, const Behaviour& component,
                    std::string_view operation) {
  Found found;
  // typeid on the reference gives the dynamic type, so a component passed as a Behaviour is found
  // under the class it was made as.
  const TypeInfo* type = types.Find(typeid(component));
  if (!type) {
    found.error = DemangledName(typeid(component)) + " is not a registered component type";
    return found;
  }
  found.operation = type->FindOperation(operation);
  if (!found.operation) {
    // Only the start of a long name is echoed and compared: no operation name is that long.
    found.error = type->name + " has no operation \"" + log::Echo(operation) + "\"" +
                  KnownNames(operation.substr(0, log::kEchoLimit), type->OperationNames());
    return found;
  }
  found.callee = type->name + "." + found.operation->name;
  return found;
}

std::string NeedsArgument(const Found& found) {
  const ArgumentKind kind = found.operation->argument;
  const std::string_view article = kind == ArgumentKind::kInt ? "an " : "a ";
  return found.callee + " needs " + std::string(article) + std::string(ArgumentKindName(kind)) +
         " argument";
}

}  // namespace

std::optional<std::string> CallOperation(const TypeRegistry& types, Behaviour& component,
                                         std::string_view operation,
                                         std::optional<std::string_view> argument) {
  const Found found = FindOperation(types, component, operation);
  if (!found.operation) return found.error;
  const OperationInfo& info = *found.operation;
  // An empty text still counts as an argument; only an absent optional means none.
  if (info.argument == ArgumentKind::kNone && argument) {
    return found.callee + " takes no argument, given \"" + log::Echo(*argument) + "\"";
  }
  if (info.argument != ArgumentKind::kNone && !argument) return NeedsArgument(found);
  OperationArgument value;
  // The "" stands in only for kNone, since the other kinds were refused above when no argument
  // came.
  if (auto problem = ArgumentFromText(info.argument, argument.value_or(""), value)) {
    return found.callee + ": " + *problem;
  }
  info.call(component, value);
  return std::nullopt;
}

std::optional<std::string> CallOperationJson(const TypeRegistry& types, Behaviour& component,
                                             std::string_view operation, const Json& argument) {
  const Found found = FindOperation(types, component, operation);
  if (!found.operation) return found.error;
  const OperationInfo& info = *found.operation;
  // JSON null plays the part the absent optional plays in CallOperation.
  if (info.argument == ArgumentKind::kNone && !argument.is_null()) {
    return found.callee + " takes no argument, given " + DescribeJson(argument);
  }
  if (info.argument != ArgumentKind::kNone && argument.is_null()) return NeedsArgument(found);
  OperationArgument value;
  if (auto problem = ArgumentFromJson(info.argument, argument, value)) {
    return found.callee + ": " + *problem;
  }
  info.call(component, value);
  return std::nullopt;
}

}  // namespace platform
