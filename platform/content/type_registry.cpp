/*
 * Stores type and enumeration descriptions and indexes each by name and by C++ type, so content
 * can look them up by the written name and code by typeid. Registration mistakes end the process,
 * while failed lookups return null or nullopt and leave the reaction to the caller.
 */
#include "platform/content/type_registry.h"

#include "platform/core/behaviour.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>

namespace platform {

namespace {

[[noreturn]] void RegistrationError(const std::string& message) {
  std::fprintf(stderr, "TypeRegistry: %s\n", message.c_str());
  std::abort();
}

// Stops at a type added a second time, or at a name that `holder` already has.
void RefuseDuplicate(const std::string& name, std::type_index type, bool present,
                     std::optional<std::type_index> holder) {
  // Tested before the name, because a type registered twice under one name also finds its name
  // taken and would otherwise be reported as two different types.
  if (present) {
    RegistrationError(DemangledName(type) + " is registered twice (as \"" + name + "\")");
  }
  if (holder) {
    RegistrationError("two types are registered as \"" + name + "\": " + DemangledName(*holder) +
                      " and " + DemangledName(type));
  }
}

}  // namespace

// Types and enumerations share one set of names, so both indexes are searched: an enumeration
// cannot be called "Gun" once a component is.
std::optional<std::type_index> TypeRegistry::HolderOf(std::string_view name) const {
  if (const auto found = byName_.find(name); found != byName_.end()) return found->second->type;
  if (const auto found = enumsByName_.find(name); found != enumsByName_.end()) {
    return found->second->type;
  }
  return std::nullopt;
}

const TypeInfo& TypeRegistry::Add(TypeInfo info) {
  // Must run before the move below, which empties info, and before anything is stored, since the
  // new entry would then collide with itself.
  RefuseDuplicate(info.name, info.type, byType_.contains(info.type), HolderOf(info.name));
  // The indexes and callers keep the address of this element, so the container must not relocate
  // its elements as it grows.
  const TypeInfo& added = types_.emplace_back(std::move(info));
  byName_.emplace(added.name, &added);
  byType_.emplace(added.type, &added);
  return added;
}

const EnumInfo& TypeRegistry::AddEnum(EnumInfo info) {
  RefuseDuplicate(info.name, info.type, enumsByType_.contains(info.type), HolderOf(info.name));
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
  // A data type's name gives null just as an unknown name does; its createComponent is left null
  // by registration and must not be called.
  if (!type || type->kind != TypeKind::kComponent) return nullptr;
  return type->createComponent();
}

std::vector<std::string> TypeRegistry::Names(TypeKind kind) const {
  std::vector<std::string> names;
  // Walks the name index, so the order is that of the index and not of registration.
  for (const auto& [name, info] : byName_) {
    if (info->kind == kind) names.push_back(name);
  }
  return names;
}

std::string TypeRegistry::Label(std::type_index type) const {
  // Falls back from registered type to registered enumeration to the C++ name, so messages have
  // something to print for unregistered types too.
  if (const TypeInfo* info = Find(type)) return info->name;
  if (const EnumInfo* info = FindEnum(type)) return info->name;
  return DemangledName(type);
}

std::string DemangledName(std::type_index type) {
  int status = 0;
  // __cxa_demangle returns a buffer from malloc, hence std::free as the deleter. If it fails, the
  // raw name is used; if it succeeds, "N8platform9BehaviourE" becomes "platform::Behaviour".
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  return status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
}

}  // namespace platform
