#pragma once
// ValueKind: what the content loader knows of a field's C++ type, without the JSON library. A
// field registers a kind (ValueKindOf<F>()) and the value codec (value_codec.cpp) reads, writes
// and dumps values by it. The kinds are a closed set:
//   bool, integers, float, double, std::string, registered enumerations (by name or number), glm
//   vectors (Vec2, Vec3, ColorRgba also as "#RRGGBB"/"#RRGGBBAA"), std::vector and std::array of
//   any kind, Ref<SceneObject> and Ref<Component> (object paths of the same file), templates
//   (const ObjectTemplate*), assets (const A* of a registered data type), SignalList, and values
//   of registered data types (a JSON object of their fields).

#include "platform/content/object_resolver.h"
#include "platform/content/type_info.h"
#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/signal_list.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace platform {

class ObjectTemplate;

// `size` and `isSigned` describe integers and enumerations; `type` names the enumeration, the
// referenced component type, the asset's data type or the record's; `count` and `element` the
// entries of glm vectors, lists (std::vector) and arrays (std::array).
enum class ValueShape {
  kBool,
  kInt,
  kFloat,
  kDouble,
  kString,
  kEnum,
  kNumbers,  // a glm vector
  kList,
  kArray,
  kObjectRef,     // Ref<SceneObject>
  kComponentRef,  // Ref<T> of a component type
  kTemplate,      // const ObjectTemplate*
  kAsset,         // const A* of a registered data type
  kSignalList,
  kRecord,  // a registered data type held by value
};

// The largest plain value (a glm vector of four doubles).
inline constexpr size_t kMaxPlainSize = 32;

struct ValueKind {
  ValueShape shape = ValueShape::kBool;
  std::type_index type = typeid(void);
  // Bytes of a plain value (everything but strings, lists, arrays, refs, signal lists and
  // records), which is copied as it was read.
  size_t size = 0;
  bool isSigned = false;
  int64_t min = 0;  // integers: the range an int64 read must fall in
  int64_t max = 0;
  size_t count = 0;                    // glm vectors and arrays
  const ValueKind* element = nullptr;  // glm vectors (entries one after another), lists, arrays
  bool color = false;                  // four floats, also written "#RRGGBB" / "#RRGGBBAA"

  // Lists and arrays: the number of entries, resizing (lists), and one entry passed to `write`
  // or `read` (std::vector<bool> lends a copy, stored back after `write`).
  size_t (*entryCount)(const void* value) = nullptr;
  void (*resize)(void* value, size_t count) = nullptr;
  void (*writeEntry)(void* value, size_t index, ValueWriter write, const void* context) = nullptr;
  void (*readEntry)(const void* value, size_t index, ValueReader read, void* context) = nullptr;

  // Records: back to the type's defaults.
  void (*reset)(void* value) = nullptr;

  // Refs: whether a component type is the referenced one (component refs), the object at
  // `path` of the built file or none for an empty path, and the referenced object or nullptr.
  bool (*accepts)(const TypeInfo& component) = nullptr;
  void (*resolve)(void* ref, std::string_view path, const ObjectResolver& resolver) = nullptr;
  const SceneObject* (*target)(const void* ref) = nullptr;
};

namespace value_kind_detail {

template <class T>
struct Is {
  static constexpr bool kVector = false;
  static constexpr bool kArray = false;
  static constexpr bool kRef = false;
  static constexpr bool kGlm = false;
};
template <class E, class Allocator>
struct Is<std::vector<E, Allocator>> : Is<void> {
  static constexpr bool kVector = true;
};
template <class E, size_t N>
struct Is<std::array<E, N>> : Is<void> {
  static constexpr bool kArray = true;
};
template <class E>
struct Is<Ref<E>> : Is<void> {
  static constexpr bool kRef = true;
  using Target = E;
};
template <glm::length_t N, class E, glm::qualifier Q>
struct Is<glm::vec<N, E, Q>> : Is<void> {
  static constexpr bool kGlm = true;
};

// Whether components of a registered type are T (the type itself or derived from it).
template <class T>
bool ComponentIs(const TypeInfo& component) {
  if (component.type == std::type_index(typeid(T))) return true;
  if (!component.createComponent) return false;
  const std::unique_ptr<Behaviour> probe = component.createComponent();
  return dynamic_cast<T*>(probe.get()) != nullptr;
}

template <class T>
ValueKind Describe();

template <class T>
ValueKind PlainKind(ValueShape shape) {
  static_assert(std::is_trivially_copyable_v<T> && sizeof(T) <= kMaxPlainSize);
  ValueKind kind;
  kind.shape = shape;
  kind.type = typeid(T);
  kind.size = sizeof(T);
  return kind;
}

}  // namespace value_kind_detail

// The kind of a field of C++ type T; one per type, alive for the whole process.
template <class T>
const ValueKind& ValueKindOf() {
  static const ValueKind kind = value_kind_detail::Describe<T>();
  return kind;
}

namespace value_kind_detail {

template <class T>
ValueKind Describe() {
  if constexpr (std::is_same_v<T, bool>) {
    return PlainKind<T>(ValueShape::kBool);
  } else if constexpr (std::is_integral_v<T>) {
    ValueKind kind = PlainKind<T>(ValueShape::kInt);
    constexpr auto kMax = std::numeric_limits<T>::max();
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max();
    kind.isSigned = std::is_signed_v<T>;
    kind.min = static_cast<int64_t>(std::numeric_limits<T>::min());
    kind.max = static_cast<uint64_t>(kMax) > static_cast<uint64_t>(kLimit)
                   ? kLimit
                   : static_cast<int64_t>(kMax);
    return kind;
  } else if constexpr (std::is_same_v<T, float>) {
    return PlainKind<T>(ValueShape::kFloat);
  } else if constexpr (std::is_floating_point_v<T>) {
    static_assert(std::is_same_v<T, double>, "floating-point fields are float or double");
    return PlainKind<T>(ValueShape::kDouble);
  } else if constexpr (std::is_same_v<T, std::string>) {
    ValueKind kind;
    kind.shape = ValueShape::kString;
    return kind;
  } else if constexpr (std::is_enum_v<T>) {
    ValueKind kind = PlainKind<T>(ValueShape::kEnum);
    kind.isSigned = std::is_signed_v<std::underlying_type_t<T>>;
    return kind;
  } else if constexpr (Is<T>::kGlm) {
    using E = typename T::value_type;
    ValueKind kind = PlainKind<T>(ValueShape::kNumbers);
    kind.count = static_cast<size_t>(T::length());
    kind.element = &ValueKindOf<E>();
    kind.color = T::length() == 4 && std::is_floating_point_v<E>;
    static_assert(sizeof(T) == T::length() * sizeof(E), "a glm vector's entries are contiguous");
    return kind;
  } else if constexpr (Is<T>::kVector || Is<T>::kArray) {
    ValueKind kind;
    kind.shape = Is<T>::kVector ? ValueShape::kList : ValueShape::kArray;
    kind.type = typeid(T);
    kind.element = &ValueKindOf<typename T::value_type>();
    if constexpr (Is<T>::kArray) {
      kind.count = std::tuple_size_v<T>;
    } else {
      kind.resize = [](void* value, size_t count) {
        T& list = *static_cast<T*>(value);
        list.clear();
        list.resize(count);
      };
    }
    kind.entryCount = [](const void* value) -> size_t {
      return static_cast<const T*>(value)->size();
    };
    kind.writeEntry = [](void* value, size_t index, ValueWriter write, const void* context) {
      T& sequence = *static_cast<T*>(value);
      if constexpr (std::is_same_v<typename T::value_type, bool>) {
        bool entry = sequence[index];
        write(&entry, context);
        sequence[index] = entry;
      } else {
        write(&sequence[index], context);
      }
    };
    kind.readEntry = [](const void* value, size_t index, ValueReader read, void* context) {
      const T& sequence = *static_cast<const T*>(value);
      if constexpr (std::is_same_v<typename T::value_type, bool>) {
        const bool entry = sequence[index];
        read(&entry, context);
      } else {
        read(&sequence[index], context);
      }
    };
    return kind;
  } else if constexpr (Is<T>::kRef) {
    using Target = typename Is<T>::Target;
    constexpr bool kObject = std::is_same_v<Target, SceneObject>;
    static_assert(kObject || std::is_base_of_v<Behaviour, Target>,
                  "Ref fields refer to a SceneObject or a component");
    ValueKind kind;
    kind.shape = kObject ? ValueShape::kObjectRef : ValueShape::kComponentRef;
    kind.type = typeid(Target);
    if constexpr (!kObject) kind.accepts = &ComponentIs<Target>;
    kind.resolve = [](void* ref, std::string_view path, const ObjectResolver& resolver) {
      T& target = *static_cast<T*>(ref);
      if (path.empty()) {
        target = nullptr;
      } else if constexpr (kObject) {
        target = resolver.Find(path);
      } else {
        target = resolver.template FindComponent<Target>(path);
      }
    };
    kind.target = [](const void* ref) -> const SceneObject* {
      const Target* target = static_cast<const T*>(ref)->Get();
      if (!target) return nullptr;
      if constexpr (kObject) {
        return target;
      } else {
        return &target->Object();
      }
    };
    return kind;
  } else if constexpr (std::is_same_v<T, const ObjectTemplate*>) {
    return PlainKind<T>(ValueShape::kTemplate);
  } else if constexpr (std::is_pointer_v<T>) {
    using A = std::remove_const_t<std::remove_pointer_t<T>>;
    static_assert(std::is_same_v<T, const A*>, "asset fields are const pointers");
    ValueKind kind = PlainKind<T>(ValueShape::kAsset);
    kind.type = typeid(A);
    return kind;
  } else if constexpr (std::is_same_v<T, SignalList>) {
    ValueKind kind;
    kind.shape = ValueShape::kSignalList;
    return kind;
  } else {
    static_assert(std::is_class_v<T> && std::is_default_constructible_v<T>,
                  "fields hold bool, integers, float, std::string, enums, glm vectors, lists, "
                  "arrays, Ref<T>, templates, assets, SignalList or registered data types");
    ValueKind kind;
    kind.shape = ValueShape::kRecord;
    kind.type = typeid(T);
    kind.reset = [](void* value) { *static_cast<T*>(value) = T{}; };
    return kind;
  }
}

}  // namespace value_kind_detail

}  // namespace platform
