#include "platform/content/operation_call.h"

#include "platform/content/nearest_names.h"
#include "platform/content/operation_argument.h"
#include "platform/content/type_registry.h"
#include "platform/core/behaviour.h"

namespace platform {

namespace {

// The operation, or the error: an unregistered component or an unknown operation.
const OperationInfo* FindOperation(const Behaviour& component, std::string_view operation,
                                   std::string& error) {
  const TypeInfo* type = TypeRegistry::Global().Find(typeid(component));
  if (!type) {
    error = DemangledName(typeid(component)) + " is not a registered component type";
    return nullptr;
  }
  const OperationInfo* found = type->FindOperation(operation);
  if (!found) {
    error = type->name + " has no operation \"" + std::string(operation) + "\"" +
            KnownNames(operation, type->OperationNames());
  }
  return found;
}

std::string Callee(const Behaviour& component, const OperationInfo& operation) {
  return TypeRegistry::Global().Find(typeid(component))->name + "." + operation.name;
}

std::string NeedsArgument(const Behaviour& component, const OperationInfo& operation) {
  const std::string_view article = operation.argument == ArgumentKind::kInt ? "an " : "a ";
  return Callee(component, operation) + " needs " + std::string(article) +
         std::string(ArgumentKindName(operation.argument)) + " argument";
}

}  // namespace

std::optional<std::string> CallOperation(Behaviour& component, std::string_view operation,
                                         std::optional<std::string_view> argument) {
  std::string error;
  const OperationInfo* info = FindOperation(component, operation, error);
  if (!info) return error;
  if (info->argument == ArgumentKind::kNone && argument) {
    return Callee(component, *info) + " takes no argument, given \"" + std::string(*argument) +
           "\"";
  }
  if (info->argument != ArgumentKind::kNone && !argument) return NeedsArgument(component, *info);
  OperationArgument value;
  if (auto problem = ArgumentFromText(info->argument, argument.value_or(""), value)) {
    return Callee(component, *info) + ": " + *problem;
  }
  info->call(component, value);
  return std::nullopt;
}

std::optional<std::string> CallOperationJson(Behaviour& component, std::string_view operation,
                                             const Json& argument) {
  std::string error;
  const OperationInfo* info = FindOperation(component, operation, error);
  if (!info) return error;
  if (info->argument == ArgumentKind::kNone && !argument.is_null()) {
    return Callee(component, *info) + " takes no argument, given " + DescribeJson(argument);
  }
  if (info->argument != ArgumentKind::kNone && argument.is_null()) {
    return NeedsArgument(component, *info);
  }
  OperationArgument value;
  if (auto problem = ArgumentFromJson(info->argument, argument, value)) {
    return Callee(component, *info) + ": " + *problem;
  }
  info->call(component, value);
  return std::nullopt;
}

}  // namespace platform
