/*
 * Chooses, from the C++ type of a field and at compile time, the code that reads, writes and dumps
 * it. The primary template takes registered data types and the specializations take the other
 * kinds; lists and arrays call the codec of their element, so kinds can be nested. Compile must
 * succeed before Assign is used, and one compiled value can then be assigned to many instances.
 * References to objects stay paths until Assign, which resolves them for the instance being
 * written. Work that does not depend on T is passed to the codec_detail functions, with typeid and
 * void pointers standing in for the type.
 */
#pragma once
// ValueCodec<T>: how a field of C++ type T is read from content, written into instances and
// dumped. Every codec provides
//   using Compiled = ...;   what a JSON value turns into, once, however often it is written
//   static std::string KindName(const TypeRegistry&);   the value kind for "expected ..."
//   static std::optional<std::string> Compile(const Json&, CompileContext&, Compiled&);
//   static bool UsesObjects(const Compiled&);   whether writing it needs the file's objects
//   static void Assign(const Compiled&, T& target, const ObjectResolver&);
//   static Json Dump(const T&, const ContentLookup&);
// Kinds: bool, integers, float, std::string, registered enumerations (by name or number), glm
// vectors (Vec2, Vec3, ColorRgba also as "#RRGGBB"/"#RRGGBBAA"), std::vector and std::array of
// any kind, Ref<SceneObject> and Ref<Component> (object paths of the same file), templates
// (const ObjectTemplate*), assets (const A* of a registered data type), SignalList, and values
// of registered data types (a JSON object of their fields).

#include "platform/content/compile_context.h"
#include "platform/content/object_resolver.h"
#include "platform/content/operation_argument.h"
#include "platform/content/type_info.h"
#include "platform/content/type_registry.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/core/signal_list.h"
#include "platform/storage/json.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

namespace platform {

// Only pointers and references to these two are used here, so the declarations are enough.
class ContentLookup;
class ObjectTemplate;

// A binding of a SignalList as read from content.
struct SignalBindingPlan {
  std::string target;                   // object path within the file
  const TypeInfo* component = nullptr;  // nullptr: the object's built-in Show or Hide
  // Points into the operations of `component` and is nullptr together with it.
  const OperationInfo* operation = nullptr;
  // Set for built-in operations too, where it alone tells Show from Hide.
  std::string operationName;
  // Keeps its default for an operation that takes no argument.
  OperationArgument argument;
};

namespace codec_detail {

// `min` must be zero or less, because JSON numbers stored as unsigned are compared with `max`
// only.
std::optional<std::string> CompileInteger(const Json& json, CompileContext& context, int64_t min,
                                          int64_t max, int64_t& out);
std::optional<std::string> CompileFloat(const Json& json, CompileContext& context, float& out);
std::optional<std::string> CompileDouble(const Json& json, CompileContext& context, double& out);
// `out` is one of the registered values on success, so the caller can cast it to the enumeration.
std::optional<std::string> CompileEnum(const Json& json, CompileContext& context,
                                       std::type_index type, int64_t& out);
std::string EnumKindName(const TypeRegistry& types, std::type_index type);
Json DumpEnum(std::type_index type, int64_t value, const ContentLookup& content);
// Reads an array of `count` numbers, or for a colour (`color`) also "#RRGGBB" / "#RRGGBBAA".
std::optional<std::string> CompileNumbers(const Json& json, CompileContext& context,
                                          std::string_view kindName, size_t count, bool integers,
                                          bool color, double* out);
std::optional<std::string> CompileObjectPath(const Json& json, CompileContext& context,
                                             const std::string& kindName,
                                             ObjectRequirement requirement, std::string& out);
std::optional<std::string> CompileTemplate(const Json& json, CompileContext& context,
                                           const ObjectTemplate*& out);
Json DumpTemplate(const ObjectTemplate* objectTemplate);
// `out` points to an object of the type given by `type`, or is nullptr when the content says null.
std::optional<std::string> CompileAsset(const Json& json, CompileContext& context,
                                        std::type_index type, const void*& out);
Json DumpAsset(const void* asset, const ContentLookup& content);
std::optional<std::string> CompileRecord(const Json& json, CompileContext& context,
                                         std::type_index type, std::vector<FieldSetter>& out);
Json DumpRecord(std::type_index type, const void* instance, const ContentLookup& content);
std::optional<std::string> CompileSignalList(const Json& json, CompileContext& context,
                                             std::vector<SignalBindingPlan>& out);
// Bindings already in `target` are dropped first, so assigning twice does not double them.
void AssignSignalList(const std::vector<SignalBindingPlan>& plans, SignalList& target,
                      const ObjectResolver& resolver);
Json DumpSignalList(const SignalList& list, const ContentLookup& content);

// Whether components of a registered type are T (the type itself or derived from it).
template <class T>
bool ComponentIs(const TypeInfo& component) {
  // An exact match is answered without creating anything.
  if (component.type == std::type_index(typeid(T))) return true;
  if (!component.createComponent) return false;
  // The registry stores no base classes, so the question is settled by making a component and
  // trying the cast. The probe is destroyed on return, so components must bear being created and
  // destroyed without being put to use.
  const std::unique_ptr<Behaviour> probe = component.createComponent();
  return dynamic_cast<T*>(probe.get()) != nullptr;
}

// Base for kinds whose compiled form is the field's own type: assigning is a plain copy and the
// resolver is not needed. A kind that holds references to objects must not use it, because
// UsesObjects would wrongly report false.
template <class T>
struct Plain {
  using Compiled = T;
  static bool UsesObjects(const T&) { return false; }
  static void Assign(const T& compiled, T& target, const ObjectResolver&) { target = compiled; }
};

}  // namespace codec_detail

// Values of registered data types, written as a JSON object of their fields; fields left out
// keep the type's defaults.
template <class T>
struct ValueCodec {
  // A type that matches no specialization ends up here, so this message is what an unsupported
  // field type shows at build time. Default construction is required by the T{} in Assign. Whether
  // the class is registered is only found out at run time, by CompileRecord.
  static_assert(std::is_class_v<T> && std::is_default_constructible_v<T>,
                "fields hold bool, integers, float, std::string, enums, glm vectors, lists, "
                "arrays, Ref<T>, templates, assets, SignalList or registered data types");
  using Compiled = std::vector<FieldSetter>;
  static std::string KindName(const TypeRegistry& types) {
    return "an object of " + types.Label(typeid(T)) + " fields";
  }
  static std::optional<std::string> Compile(const Json& json, CompileContext& context,
                                            Compiled& out) {
    return codec_detail::CompileRecord(json, context, typeid(T), out);
  }
  // True as soon as one field needs objects, so a reference inside a nested record also marks the
  // record around it.
  static bool UsesObjects(const Compiled& setters) {
    return std::any_of(setters.begin(), setters.end(),
                       [](const FieldSetter& setter) { return setter.usesObjects; });
  }
  static void Assign(const Compiled& setters, T& target, const ObjectResolver& resolver) {
    // Resets the whole value first. Without it, a field left out of the content would keep what an
    // earlier write put there: after {"a": 1, "b": 2}, assigning {"a": 3} must give b its default
    // and not 2.
    target = T{};
    // Setters receive the address as an untyped pointer, so they must have been compiled for this
    // same T.
    for (const FieldSetter& setter : setters)
      setter.assign(&target, resolver);
  }
  static Json Dump(const T& value, const ContentLookup& content) {
    return codec_detail::DumpRecord(typeid(T), &value, content);
  }
};

template <>
struct ValueCodec<bool> : codec_detail::Plain<bool> {
  static std::string KindName(const TypeRegistry&) { return "bool"; }
  static std::optional<std::string> Compile(const Json& json, CompileContext& context, bool& out) {
    // Strict on purpose of kind: 0, 1 and "true" are all mismatches.
    if (!json.is_boolean()) return context.Mismatch(KindName(context.Types()), json);
    out = json.get<bool>();
    return std::nullopt;
  }
  static Json Dump(bool value, const ContentLookup&) { return value; }
};

// bool counts as integral in C++, so it is excluded here and keeps its own codec, which accepts
// only true and false.
template <class T>
requires(std::is_integral_v<T> && !std::is_same_v<T, bool>) struct ValueCodec<T>
    : codec_detail::Plain<T> {
  static std::string KindName(const TypeRegistry&) { return "int"; }
  static std::optional<std::string> Compile(const Json& json, CompileContext& context, T& out) {
    constexpr auto kMax = std::numeric_limits<T>::max();
    constexpr int64_t kLimit = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    // The limits of T are passed as int64_t. For uint8_t they are 0 and 255, so 256 is an error
    // and does not wrap to 0. For uint64_t the maximum does not fit int64_t, so the upper limit
    // becomes 9223372036854775807. The comparison is made in uint64_t, where both sides can be
    // held; kMax is never negative, so nothing changes in the conversion.
    if (auto error = codec_detail::CompileInteger(
            json, context, static_cast<int64_t>(std::numeric_limits<T>::min()),
            static_cast<uint64_t>(kMax) > static_cast<uint64_t>(kLimit)
                ? kLimit
                : static_cast<int64_t>(kMax),
            value)) {
      return error;
    }
    // Loses nothing, since the value was just checked against the limits of T.
    out = static_cast<T>(value);
    return std::nullopt;
  }
  static Json Dump(T value, const ContentLookup&) { return value; }
};

// float has its own path, which refuses numbers that are not finite after narrowing; other
// floating types are read as double and cast. Both kinds are called "float" in messages.
template <class T>
requires std::is_floating_point_v<T>
struct ValueCodec<T> : codec_detail::Plain<T> {
  static std::string KindName(const TypeRegistry&) { return "float"; }
  static std::optional<std::string> Compile(const Json& json, CompileContext& context, T& out) {
    if constexpr (std::is_same_v<T, float>) {
      return codec_detail::CompileFloat(json, context, out);
    } else {
      double value = 0.0;
      if (auto error = codec_detail::CompileDouble(json, context, value)) return error;
      out = static_cast<T>(value);
      return std::nullopt;
    }
  }
  static Json Dump(T value, const ContentLookup&) {
    if constexpr (std::is_same_v<T, float>) {
      return FloatToJson(value);
    } else {
      // JSON has no way to write infinity or NaN, so such a value is dumped as null.
      return std::isfinite(value) ? Json(static_cast<double>(value)) : Json(nullptr);
    }
  }
};

template <>
struct ValueCodec<std::string> : codec_detail::Plain<std::string> {
  static std::string KindName(const TypeRegistry&) { return "string"; }
  static std::optional<std::string> Compile(const Json& json, CompileContext& context,
                                            std::string& out) {
    // Numbers and null are not turned into text; an empty string is a valid value.
    if (!json.is_string()) return context.Mismatch(KindName(context.Types()), json);
    out = json.get<std::string>();
    return std::nullopt;
  }
  static Json Dump(const std::string& value, const ContentLookup&) { return value; }
};

// Carries the value as int64_t between the typed field and the registry, which knows the
// enumeration only by its type_index.
template <class T>
requires std::is_enum_v<T>
struct ValueCodec<T> : codec_detail::Plain<T> {
  static std::string KindName(const TypeRegistry& types) {
    return codec_detail::EnumKindName(types, typeid(T));
  }
  static std::optional<std::string> Compile(const Json& json, CompileContext& context, T& out) {
    int64_t value = 0;
    if (auto error = codec_detail::CompileEnum(json, context, typeid(T), value)) return error;
    // CompileEnum returns only registered values, so the cast gives one of them.
    out = static_cast<T>(value);
    return std::nullopt;
  }
  static Json Dump(T value, const ContentLookup& content) {
    return codec_detail::DumpEnum(typeid(T), static_cast<int64_t>(value), content);
  }
};

template <glm::length_t N, class E, glm::qualifier Q>
struct ValueCodec<glm::vec<N, E, Q>> : codec_detail::Plain<glm::vec<N, E, Q>> {
  // Goes by shape alone: a vector of four floating-point elements accepts the hex form whether or
  // not the field is meant as a colour, while four integers do not.
  static constexpr bool kColor = N == 4 && std::is_floating_point_v<E>;
  static std::string KindName(const TypeRegistry&) {
    if constexpr (kColor) return "[r, g, b, a] or \"#RRGGBB\"";
    // Indexed by N - 1, so a vector of two gives "[x, y]". glm vectors have one to four elements,
    // which matches the table.
    static constexpr const char* kAxes[] = {"[x]", "[x, y]", "[x, y, z]", "[x, y, z, w]"};
    return kAxes[N - 1];
  }
  static std::optional<std::string> Compile(const Json& json, CompileContext& context,
                                            glm::vec<N, E, Q>& out) {
    // Read into a local array first, so `out` keeps its old value when CompileNumbers fails, even
    // if a hex string was half parsed.
    double numbers[N] = {};
    if (auto error = codec_detail::CompileNumbers(json, context, KindName(context.Types()), N,
                                                  std::is_integral_v<E>, kColor, numbers)) {
      return error;
    }
    // For "#FF0000" in a float vector, `numbers` is 1, 0, 0, 1 at this point, as a missing alpha
    // means opaque.
    for (glm::length_t i = 0; i < N; ++i) {
      if constexpr (std::is_same_v<E, float>) {
        out[i] = FloatFromJsonNumber(numbers[i]);
      } else {
        out[i] = static_cast<E>(numbers[i]);
      }
    }
    return std::nullopt;
  }
  // Colours come out as four numbers and not as a hex string, which would round the channels to
  // steps of 1/255; the array form can be read back by Compile.
  static Json Dump(const glm::vec<N, E, Q>& value, const ContentLookup& content) {
    Json out = Json::array();
    for (glm::length_t i = 0; i < N; ++i)
      out.push_back(ValueCodec<E>::Dump(value[i], content));
    return out;
  }
};

// The compiled form is a list of the elements' compiled forms: a list of int compiles to a list of
// int, but a list of Ref compiles to a list of paths that Assign resolves one by one.
template <class E, class Allocator>
struct ValueCodec<std::vector<E, Allocator>> {
  using Element = ValueCodec<E>;
  using Compiled = std::vector<typename Element::Compiled>;
  static std::string KindName(const TypeRegistry& types) {
    // Names nest with the types, so a list of lists of int gives "list of list of int".
    return "list of " + Element::KindName(types);
  }
  static std::optional<std::string> Compile(const Json& json, CompileContext& context,
                                            Compiled& out) {
    if (!json.is_array()) return context.Mismatch(KindName(context.Types()), json);
    out.clear();
    out.reserve(json.size());
    for (size_t i = 0; i < json.size(); ++i) {
      // Must stay alive while the element compiles, so that an error inside it is reported under
      // index i.
      CompileContext::FieldScope scope(context, i);
      // The braces give plain kinds such as int or a pointer a defined starting value.
      typename Element::Compiled element{};
      if (auto error = Element::Compile(json[i], context, element)) return error;
      out.push_back(std::move(element));
    }
    return std::nullopt;
  }
  // An empty list needs no objects, whatever its element type is.
  static bool UsesObjects(const Compiled& compiled) {
    return std::any_of(compiled.begin(), compiled.end(),
                       [](const auto& element) { return Element::UsesObjects(element); });
  }
  static void Assign(const Compiled& compiled, std::vector<E, Allocator>& target,
                     const ObjectResolver& resolver) {
    // When the compiled form is the element type itself, the list is copied whole. List of bool
    // depends on this branch: std::vector<bool> hands out proxies, which cannot bind to the bool&
    // that Assign takes.
    if constexpr (std::is_same_v<typename Element::Compiled, E>) {
      target.assign(compiled.begin(), compiled.end());
    } else {
      // Clearing before the resize gives fresh elements; a resize alone would keep the old ones
      // with any state that Assign leaves in place, such as the code listeners of a SignalList.
      target.clear();
      target.resize(compiled.size());
      for (size_t i = 0; i < compiled.size(); ++i)
        Element::Assign(compiled[i], target[i], resolver);
    }
  }
  static Json Dump(const std::vector<E, Allocator>& value, const ContentLookup& content) {
    Json out = Json::array();
    for (const E& element : value)
      out.push_back(Element::Dump(element, content));
    return out;
  }
};

// The element count is part of the C++ type, so content must give exactly N entries; neither a
// shorter nor a longer list is accepted, and there is no filling with defaults.
template <class E, size_t N>
struct ValueCodec<std::array<E, N>> {
  using Element = ValueCodec<E>;
  using Compiled = std::array<typename Element::Compiled, N>;
  static std::string KindName(const TypeRegistry& types) {
    return "array of " + std::to_string(N) + " " + Element::KindName(types);
  }
  static std::optional<std::string> Compile(const Json& json, CompileContext& context,
                                            Compiled& out) {
    if (!json.is_array()) return context.Mismatch(KindName(context.Types()), json);
    // Separate from the kind check so that the message can give both counts: three entries for an
    // array of four gives "expected 4 entries, found 3".
    if (json.size() != N) {
      return context.Fail("expected " + std::to_string(N) + " entries, found " +
                          std::to_string(json.size()));
    }
    for (size_t i = 0; i < N; ++i) {
      CompileContext::FieldScope scope(context, i);
      // Compiles straight into its slot, so an error leaves the earlier slots filled; the caller
      // must not use `out` then.
      if (auto error = Element::Compile(json[i], context, out[i])) return error;
    }
    return std::nullopt;
  }
  static bool UsesObjects(const Compiled& compiled) {
    return std::any_of(compiled.begin(), compiled.end(),
                       [](const auto& element) { return Element::UsesObjects(element); });
  }
  // Overwrites the elements in place and does not reset them first, so what remains of an old
  // element is up to the element's codec.
  static void Assign(const Compiled& compiled, std::array<E, N>& target,
                     const ObjectResolver& resolver) {
    for (size_t i = 0; i < N; ++i)
      Element::Assign(compiled[i], target[i], resolver);
  }
  static Json Dump(const std::array<E, N>& value, const ContentLookup& content) {
    Json out = Json::array();
    for (const E& element : value)
      out.push_back(Element::Dump(element, content));
    return out;
  }
};

// A reference to an object of the same file by path, or to the first component of type T on
// it; null for none.
template <class T>
struct ValueCodec<Ref<T>> {
  // Separates the two uses: a reference to the object itself, or to a component on it.
  static constexpr bool kObject = std::is_same_v<T, SceneObject>;
  static_assert(kObject || std::is_base_of_v<Behaviour, T>,
                "Ref fields refer to a SceneObject or a component");
  using Compiled = std::string;  // empty for none
  static std::string KindName(const TypeRegistry& types) {
    if constexpr (kObject) {
      return "object path";
    } else {
      return "path of an object with a " + types.Label(typeid(T));
    }
  }
  static std::optional<std::string> Compile(const Json& json, CompileContext& context,
                                            Compiled& out) {
    ObjectRequirement requirement;
    // A component reference adds a test on the type of component; an object reference leaves the
    // requirement at its default. ComponentIs<T> also accepts derived types, so a field of
    // Ref<Base> can point to an object that holds a Derived.
    if constexpr (!kObject) {
      requirement.accepts = &codec_detail::ComponentIs<T>;
      requirement.wanted = context.Types().Label(typeid(T));
    }
    return codec_detail::CompileObjectPath(json, context, KindName(context.Types()),
                                           std::move(requirement), out);
  }
  // A null reference compiles to an empty path and can be written without the file's objects.
  static bool UsesObjects(const Compiled& path) { return !path.empty(); }
  // Resolves the path at each write, so the same compiled path can give a different object for
  // each resolver. An empty path clears the target and does not leave an earlier reference in
  // place.
  static void Assign(const Compiled& path, Ref<T>& target, const ObjectResolver& resolver) {
    if (path.empty()) {
      target = nullptr;
    } else if constexpr (kObject) {
      target = resolver.Find(path);
    } else {
      target = resolver.template FindComponent<T>(path);
    }
  }
  static Json Dump(const Ref<T>& ref, const ContentLookup&) {
    const T* target = ref.Get();
    // Covers a reference that was never set as well as one whose target can no longer be reached;
    // both are dumped as null.
    if (!target) return nullptr;
    if constexpr (kObject) {
      return target->Path();
    } else {
      // Writes the path of the object that holds the component, which is the form Compile reads.
      // If the object has several components of type T, the dump does not tell which one was
      // meant.
      return target->Object().Path();
    }
  }
};

// A template by name; null for none.
template <>
struct ValueCodec<const ObjectTemplate*> : codec_detail::Plain<const ObjectTemplate*> {
  static std::string KindName(const TypeRegistry&) { return "template name"; }
  static std::optional<std::string> Compile(const Json& json, CompileContext& context,
                                            const ObjectTemplate*& out) {
    return codec_detail::CompileTemplate(json, context, out);
  }
  static Json Dump(const ObjectTemplate* value, const ContentLookup&) {
    return codec_detail::DumpTemplate(value);
  }
};

// An asset of a registered data type by its name in the asset tables; null for none.
template <class A>
requires(!std::is_same_v<A, ObjectTemplate>) struct ValueCodec<const A*>
    : codec_detail::Plain<const A*> {
  // An unregistered A shows its demangled C++ name here, while Compile fails for it with an error
  // of its own.
  static std::string KindName(const TypeRegistry& types) {
    return types.Label(typeid(A)) + " name";
  }
  static std::optional<std::string> Compile(const Json& json, CompileContext& context,
                                            const A*& out) {
    // CompileAsset knows the type only by its type_index and hands back an untyped pointer. The
    // cast is valid because the asset was looked up under the TypeInfo of this same A. `out` is
    // not written on an error.
    const void* asset = nullptr;
    if (auto error = codec_detail::CompileAsset(json, context, typeid(A), asset)) return error;
    out = static_cast<const A*>(asset);
    return std::nullopt;
  }
  // Passes on the address, by which the content lookup finds the asset's name.
  static Json Dump(const A* value, const ContentLookup& content) {
    return codec_detail::DumpAsset(value, content);
  }
};

// Designer bindings: [{"target": "Canvas/Pause", "component": "PausePanel", "operation":
// "Open", "argument": 2}, {"target": "Canvas/Shop", "operation": "Show"}]. Code listeners stay.
template <>
struct ValueCodec<SignalList> {
  using Compiled = std::vector<SignalBindingPlan>;
  static std::string KindName(const TypeRegistry&) { return "list of bindings"; }
  static std::optional<std::string> Compile(const Json& json, CompileContext& context,
                                            Compiled& out) {
    return codec_detail::CompileSignalList(json, context, out);
  }
  // A binding cannot be compiled without a target path, so a list that is not empty needs the
  // file's objects, even if it only shows or hides them.
  static bool UsesObjects(const Compiled& compiled) { return !compiled.empty(); }
  static void Assign(const Compiled& compiled, SignalList& target, const ObjectResolver& resolver) {
    codec_detail::AssignSignalList(compiled, target, resolver);
  }
  // Writes the bindings only; listeners added from code are not part of the dump.
  static Json Dump(const SignalList& value, const ContentLookup& content) {
    return codec_detail::DumpSignalList(value, content);
  }
};

}  // namespace platform
