#pragma once
// TypeRegistry: the components, data types and enumerations that content may name, found by
// name or by C++ type. It holds exactly what was registered into it: each type's registration
// function is written beside the type (see type_registrar.h), and RegisterPlatformTypes and the
// game's RegisterGameTypes call them. The content library owns the registry it loads with.

#include "platform/content/type_info.h"

#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

class TypeRegistry {
 public:
  TypeRegistry() = default;
  // Moving keeps every TypeInfo where it is, so pointers into the registry stay valid.
  TypeRegistry(TypeRegistry&&) = default;
  TypeRegistry& operator=(TypeRegistry&&) = default;
  TypeRegistry(const TypeRegistry&) = delete;
  TypeRegistry& operator=(const TypeRegistry&) = delete;

  // Adds a type. A type registered twice, or two types under one name, is a programmer error
  // in a list of registrations: it is reported and the process stops.
  const TypeInfo& Add(TypeInfo info);
  const EnumInfo& AddEnum(EnumInfo info);

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  const EnumInfo* FindEnum(std::type_index type) const;
  // A new component of the registered component type `name`, or nullptr for an unknown name.
  std::unique_ptr<Behaviour> CreateComponent(std::string_view name) const;
  // The names of the registered types of a kind, sorted.
  std::vector<std::string> Names(TypeKind kind) const;
  // The registered name of a C++ type, or its demangled C++ name when it is not registered.
  std::string Label(std::type_index type) const;

 private:
  // The type, component, data or enumeration, registered under `name`.
  std::optional<std::type_index> HolderOf(std::string_view name) const;

  std::deque<TypeInfo> types_;  // stable addresses
  std::deque<EnumInfo> enums_;
  std::map<std::string, const TypeInfo*, std::less<>> byName_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
  std::unordered_map<std::type_index, const EnumInfo*> enumsByType_;
  std::map<std::string, const EnumInfo*, std::less<>> enumsByName_;
};

std::string DemangledName(std::type_index type);

}  // namespace platform
