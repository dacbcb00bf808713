#include "platform/content/type_registry.h"

#include "platform/core/behaviour.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace platform {

namespace {

[[noreturn]] void RegistrationError(const std::string& message) {
  std::fprintf(stderr, "TypeRegistry: %s\n", message.c_str());
  std::abort();
}

}  // namespace

TypeRegistry& TypeRegistry::Global() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo& TypeRegistry::Add(TypeInfo info) {
  if (byName_.contains(info.name) || enumsByName_.contains(info.name)) {
    RegistrationError("two types are registered as \"" + info.name + "\"");
  }
  if (byType_.contains(info.type)) {
    RegistrationError(DemangledName(info.type) + " is registered twice");
  }
  const TypeInfo& added = types_.emplace_back(std::move(info));
  byName_.emplace(added.name, &added);
  byType_.emplace(added.type, &added);
  return added;
}

const EnumInfo& TypeRegistry::AddEnum(EnumInfo info) {
  if (byName_.contains(info.name) || enumsByName_.contains(info.name)) {
    RegistrationError("two types are registered as \"" + info.name + "\"");
  }
  if (enumsByType_.contains(info.type)) {
    RegistrationError(DemangledName(info.type) + " is registered twice");
  }
  const EnumInfo& added = enums_.emplace_back(std::move(info));
  enumsByType_.emplace(added.type, &added);
  enumsByName_.emplace(added.name, &added);
  return added;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  const auto found = byName_.find(name);
  return found == byName_.end() ? nullptr : found->second;
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const {
  const auto found = byType_.find(type);
  return found == byType_.end() ? nullptr : found->second;
}

const EnumInfo* TypeRegistry::FindEnum(std::type_index type) const {
  const auto found = enumsByType_.find(type);
  return found == enumsByType_.end() ? nullptr : found->second;
}

std::unique_ptr<Behaviour> TypeRegistry::CreateComponent(std::string_view name) const {
  const TypeInfo* type = Find(name);
  if (!type || type->kind != TypeKind::kComponent) return nullptr;
  return type->createComponent();
}

std::vector<std::string> TypeRegistry::Names(TypeKind kind) const {
  std::vector<std::string> names;
  for (const auto& [name, info] : byName_) {
    if (info->kind == kind) names.push_back(name);
  }
  return names;
}

std::string DemangledName(std::type_index type) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

std::string TypeLabel(std::type_index type) {
  const TypeRegistry& registry = TypeRegistry::Global();
  if (const TypeInfo* info = registry.Find(type)) return info->name;
  if (const EnumInfo* info = registry.FindEnum(type)) return info->name;
  return DemangledName(type);
}

}  // namespace platform
