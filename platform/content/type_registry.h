#pragma once
// TypeRegistry: every registered component, data type and enumeration of the process, found by
// name or by C++ type. Types add themselves from their own .cpp files (see type_registrar.h),
// so adding one never means editing a central list.

#include "platform/content/type_info.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace platform {

class TypeRegistry {
 public:
  // The process-wide registry; safe to use from static initialisers.
  static TypeRegistry& Global();

  // Adds a type. A second type of the same name or C++ type is a programmer error: it is
  // reported and the process stops.
  const TypeInfo& Add(TypeInfo info);
  const EnumInfo& AddEnum(EnumInfo info);

  const TypeInfo* Find(std::string_view name) const;
  const TypeInfo* Find(std::type_index type) const;
  const EnumInfo* FindEnum(std::type_index type) const;
  // A new component of the registered component type `name`, or nullptr for an unknown name.
  std::unique_ptr<Behaviour> CreateComponent(std::string_view name) const;
  // The names of the registered types of a kind, sorted.
  std::vector<std::string> Names(TypeKind kind) const;

 private:
  TypeRegistry() = default;

  std::deque<TypeInfo> types_;  // stable addresses
  std::deque<EnumInfo> enums_;
  std::map<std::string, const TypeInfo*, std::less<>> byName_;
  std::unordered_map<std::type_index, const TypeInfo*> byType_;
  std::unordered_map<std::type_index, const EnumInfo*> enumsByType_;
  std::map<std::string, const EnumInfo*, std::less<>> enumsByName_;
};

// The registered name of a C++ type, or its demangled C++ name when it is not registered.
std::string TypeLabel(std::type_index type);
std::string DemangledName(std::type_index type);

}  // namespace platform
