/*
 * Searches the registry's descriptions of types and enumerations, and finds the component on an
 * object that fits a description. The searches are linear, return the first match, and report a
 * miss as a null pointer or an empty optional. Pointers to fields, operations and value names lead
 * into the description's own vectors, so adding an entry later may invalidate them.
 */
#include "platform/content/type_info.h"

#include "platform/core/scene_object.h"

namespace platform {

const FieldInfo* TypeInfo::FindField(std::string_view fieldName) const {
  for (const FieldInfo& field : fields) {
    if (field.name == fieldName) return &field;
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operationName) const {
  for (const OperationInfo& operation : operations) {
    if (operation.name == operationName) return &operation;
  }
  return nullptr;
}

std::vector<std::string> TypeInfo::FieldNames() const {
  std::vector<std::string> names;
  for (const FieldInfo& field : fields)
    names.push_back(field.name);
  return names;
}

std::vector<std::string> TypeInfo::OperationNames() const {
  std::vector<std::string> names;
  for (const OperationInfo& operation : operations)
    names.push_back(operation.name);
  return names;
}

Behaviour* FindComponentOfType(const SceneObject& object, const TypeInfo& type) {
  for (const auto& component : object.Components()) {
    // typeid on this reference gives the component's dynamic type, so a subclass of the described
    // class is passed over.
    const Behaviour& behaviour = *component;
    if (std::type_index(typeid(behaviour)) == type.type) return component.get();
  }
  return nullptr;
}

// When several names share a number, the first one declared is returned.
const std::string* EnumInfo::NameOf(int64_t value) const {
  for (const auto& [valueName, number] : values) {
    if (number == value) return &valueName;
  }
  return nullptr;
}

std::optional<int64_t> EnumInfo::ValueOf(std::string_view valueName) const {
  for (const auto& [known, number] : values) {
    if (known == valueName) return number;
  }
  return std::nullopt;
}

std::string EnumInfo::Listing() const {
  std::string text;
  for (const auto& [valueName, number] : values) {
    if (!text.empty()) text += ", ";
    text += valueName + " (" + std::to_string(number) + ")";
  }
  return text;
}

}  // namespace platform
