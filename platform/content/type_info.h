#pragma once
// What the registry knows of a type: its designer-visible fields in declaration order, its
// bindable operations, and how to make an instance. One description serves loading (fields set
// from JSON), dumping (fields written as JSON) and calling operations by name; the JSON side is
// value_codec.h's, so registering a type does not include the JSON library.

#include "platform/content/operation_argument.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

namespace platform {

class Behaviour;
class ObjectResolver;
class SceneObject;
class TypeRegistry;

// Components are added to scene objects; data types are assets of content/assets/ tables and
// values held inside fields.
enum class TypeKind { kComponent, kData };

// A field value read from content, ready to be written into any number of instances.
struct FieldSetter {
  // Whether the value refers to objects of its file, which exist only once the whole file is
  // built; such values are written after the file's objects all exist.
  bool usesObjects = false;
  // Writes the value into the instance (the registered type, not a base).
  std::function<void(void* instance, const ObjectResolver& resolver)> assign;
};

struct ValueKind;
// Called with the address of a value: to fill it (ValueWriter) or to read it (ValueReader).
using ValueWriter = void (*)(void* value, const void* context);
using ValueReader = void (*)(const void* value, void* context);

struct FieldInfo {
  std::string name;
  // The C++ type of the field's value (value_kind.h), by which the codec reads and dumps it.
  const ValueKind* kind = nullptr;
  // The field's value in an instance of the registered type, for fields held as members;
  // nullptr for fields read and written through functions.
  void* (*member)(void* instance, const FieldInfo& field) = nullptr;
  const void* (*constMember)(const void* instance, const FieldInfo& field) = nullptr;
  // Where `member` finds the value: the member pointer's bytes.
  alignas(std::max_align_t) unsigned char memberPointer[2 * sizeof(void*)] = {};
  // Fields read and written through functions: `write` fills a value, which is then stored in
  // the instance; `read` is lent the instance's value.
  std::function<void(void* instance, ValueWriter write, const void* context)> store;
  std::function<void(const void* instance, ValueReader read, void* context)> load;
};

// A rule a type's loaded value must keep, beyond what its fields' kinds say.
struct ValueCheck {
  // Nothing when the instance keeps the rule, else the problem as "<field>: <what is wrong>".
  std::function<std::optional<std::string>(const void* instance)> check;
};

struct OperationInfo {
  std::string name;
  ArgumentKind argument = ArgumentKind::kNone;
  // Calls the operation on a component of the registered type with an argument of its kind.
  std::function<void(Behaviour& component, const OperationArgument& argument)> call;
};

// An instance of a data type, deleted through its type.
using DataHandle = std::unique_ptr<void, void (*)(void*)>;

struct TypeInfo {
  TypeInfo(std::string typeName, TypeKind typeKind, std::type_index cppType)
      : name(std::move(typeName)), kind(typeKind), type(cppType) {}

  std::string name;
  TypeKind kind;
  std::type_index type;
  std::vector<FieldInfo> fields;  // declaration order
  std::vector<OperationInfo> operations;
  // Run on every component read from a scene or template (overrides applied) and on every asset.
  std::vector<ValueCheck> checks;

  // Components: a new default-made component, and the instance a component of this type is.
  std::unique_ptr<Behaviour> (*createComponent)() = nullptr;
  void* (*componentInstance)(Behaviour& component) = nullptr;
  const void* (*constComponentInstance)(const Behaviour& component) = nullptr;
  // Data types: a new default-made instance.
  DataHandle (*createData)() = nullptr;
  // Data types that keep the name they were loaded under as an asset: stores it.
  std::function<void(void* instance, const std::string& name)> setAssetName;
  // Data types whose assets are read as another registered data type (a sound clip from its
  // synthesis recipe): that type, and how an instance is made from one of it.
  std::optional<std::type_index> madeFrom;
  std::function<void(const void* source, void* instance)> makeFrom;

  const FieldInfo* FindField(std::string_view fieldName) const;
  const OperationInfo* FindOperation(std::string_view operationName) const;
  std::vector<std::string> FieldNames() const;
  std::vector<std::string> OperationNames() const;
};

// The first component on `object` whose type is exactly `type`, or nullptr.
Behaviour* FindComponentOfType(const SceneObject& object, const TypeInfo& type);

// An enumeration readable by name or by number.
struct EnumInfo {
  EnumInfo(std::string enumName, std::type_index cppType)
      : name(std::move(enumName)), type(cppType) {}

  std::string name;
  std::type_index type;
  std::vector<std::pair<std::string, int64_t>> values;  // declaration order

  const std::string* NameOf(int64_t value) const;
  std::optional<int64_t> ValueOf(std::string_view valueName) const;
  // "Gun (0), Rocket (1)", for messages.
  std::string Listing() const;
};

}  // namespace platform
