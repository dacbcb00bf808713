#pragma once
// Registration of a type with the content registry, written once beside the type in its .cpp:
//
//   KELVARRA_REGISTER_TYPE(Platform) {
//     t.Field("HaveBonus", &Platform::HaveBonus);
//     t.Field("Multiplier", &Platform::Multiplier);
//     t.Operation("TakeBonus", &Platform::TakeBonus);      // void TakeBonus(int)
//     t.Operation("ChangeColor", &Platform::ChangeColor);  // void ChangeColor()
//   }
//
// Behaviours become components; any other class becomes a data type, usable as an asset of the
// content/assets/ tables (`const Material*` fields) and as a value inside fields. Enumerations
// register their names:
//
//   KELVARRA_REGISTER_ENUM(TowerAttackType) {
//     e.Value("Gun", TowerAttackType::kGun);
//     e.Value("Rocket", TowerAttackType::kRocket);
//   }
//
// Write the macro inside the type's namespace; the registered name is the type's name as
// written. Each macro defines the registration function `KelvarraRegister<Type>(TypeRegistry&)`
// in that namespace; a list of registrations declares the ones it calls and calls them:
//
//   KELVARRA_DECLARE_REGISTRATION(Platform);
//   KELVARRA_DECLARE_REGISTRATION(TowerAttackType);
//   void RegisterGameTypes(platform::TypeRegistry& types) {
//     KelvarraRegisterPlatform(types);
//     KelvarraRegisterTowerAttackType(types);
//   }
//
// A type the list leaves out is unknown to content ("unknown component type ..."); one it names
// twice stops the process with a message from the registry.

#include "platform/content/type_info.h"
#include "platform/content/type_registry.h"
#include "platform/content/value_kind.h"
#include "platform/core/behaviour.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <utility>

namespace platform {

namespace registrar_detail {

[[noreturn]] inline void Refuse(const std::string& type, const std::string& message) {
  std::fprintf(stderr, "TypeRegistry: %s: %s\n", type.c_str(), message.c_str());
  std::abort();
}

template <class... A>
struct OnlyArgument {
  using type = void;
};
template <class A>
struct OnlyArgument<A> {
  using type = std::remove_cvref_t<A>;
};

template <class A>
constexpr ArgumentKind ArgumentKindOf() {
  if constexpr (std::is_same_v<A, int>) {
    return ArgumentKind::kInt;
  } else if constexpr (std::is_same_v<A, float> || std::is_same_v<A, double>) {
    return ArgumentKind::kFloat;
  } else if constexpr (std::is_same_v<A, bool>) {
    return ArgumentKind::kBool;
  } else if constexpr (std::is_same_v<A, std::string> || std::is_same_v<A, std::string_view>) {
    return ArgumentKind::kString;
  } else {
    static_assert(!sizeof(A), "an operation's argument is an int, float, bool or string");
  }
}

template <class A>
A ArgumentAs(const OperationArgument& argument) {
  if constexpr (std::is_same_v<A, double>) {
    return std::get<float>(argument);
  } else if constexpr (std::is_same_v<A, std::string_view>) {
    return std::get<std::string>(argument);
  } else {
    return std::get<A>(argument);
  }
}

}  // namespace registrar_detail

// Collects a type's fields and operations; the describing block receives it as `t`.
template <class T>
class TypeBuilder {
 public:
  explicit TypeBuilder(TypeInfo& info) : info_(info) {}

  // A designer-visible field held as a member of T or of a base of T.
  template <class C, class F>
  requires(!std::is_function_v<F> && std::is_base_of_v<C, T>) TypeBuilder& Field(std::string name,
                                                                                 F C::*member) {
    using Member = F C::*;
    static_assert(sizeof(Member) <= sizeof(FieldInfo::memberPointer));
    FieldInfo field;
    field.name = std::move(name);
    field.kind = &ValueKindOf<F>();
    std::memcpy(field.memberPointer, &member, sizeof(Member));
    field.member = [](void* instance, const FieldInfo& info) -> void* {
      Member stored;
      std::memcpy(&stored, info.memberPointer, sizeof(Member));
      return &(static_cast<T*>(instance)->*stored);
    };
    field.constMember = [](const void* instance, const FieldInfo& info) -> const void* {
      Member stored;
      std::memcpy(&stored, info.memberPointer, sizeof(Member));
      return &(static_cast<const T*>(instance)->*stored);
    };
    return AddField(std::move(field));
  }

  // A field read and written through functions: `get(const T&)` returns the value, `set(T&,
  // value)` stores it (for types that keep their state private).
  template <class Get, class Set>
  TypeBuilder& Field(std::string name, Get get, Set set) {
    using F = std::remove_cvref_t<std::invoke_result_t<Get, const T&>>;
    FieldInfo field;
    field.name = std::move(name);
    field.kind = &ValueKindOf<F>();
    field.store = [set](void* instance, ValueWriter write, const void* context) {
      F written{};
      write(&written, context);
      std::invoke(set, *static_cast<T*>(instance), std::move(written));
    };
    field.load = [get](const void* instance, ValueReader read, void* context) {
      const F& value = std::invoke(get, *static_cast<const T*>(instance));
      read(&value, context);
    };
    return AddField(std::move(field));
  }

  // A bindable operation: a member function taking nothing or one int, float, bool or string;
  // a result is ignored.
  template <class C, class R, class... A>
  requires std::is_base_of_v<C, T> TypeBuilder& Operation(std::string name, R (C::*method)(A...)) {
    return AddOperation<A...>(std::move(name),
                              [method](T& self, auto&&... args) { (self.*method)(args...); });
  }
  template <class C, class R, class... A>
  requires std::is_base_of_v<C, T> TypeBuilder& Operation(std::string name,
                                                          R (C::*method)(A...) const) {
    return AddOperation<A...>(std::move(name),
                              [method](T& self, auto&&... args) { (self.*method)(args...); });
  }

  // A rule the loaded value must keep: `rule(const T&)` returns nothing, or the problem as
  // "<field>: <what is wrong>". The loader runs it on every component read from a scene or
  // template, overrides applied (values that refer to objects of the file read as none there),
  // and on every asset, and stops with "<file>: <object>: <Type>.<field>: <what is wrong>".
  template <class Rule>
  requires std::is_invocable_r_v < std::optional<std::string>, Rule,
  const T& > TypeBuilder& Check(Rule rule) {
    info_.checks.push_back(
        {[rule = std::move(rule)](const void* instance) -> std::optional<std::string> {
          return std::invoke(rule, *static_cast<const T*>(instance));
        }});
    return *this;
  }

  // For a data type whose assets are written as the fields of another registered data type (a
  // sound clip as its synthesis recipe): `make(const Source&)` returns the asset's value.
  template <class Source, class Make>
  requires std::is_invocable_r_v<T, Make, const Source&> TypeBuilder& MadeFrom(Make make) {
    static_assert(!std::is_base_of_v<Behaviour, T>, "only data types are made from another type");
    info_.madeFrom = std::type_index(typeid(Source));
    info_.makeFrom = [make = std::move(make)](const void* source, void* instance) {
      *static_cast<T*>(instance) = std::invoke(make, *static_cast<const Source*>(source));
    };
    return *this;
  }

  // For a data type that keeps the name it is loaded under as an asset, the member to store it.
  template <class C>
  requires std::is_base_of_v<C, T> TypeBuilder& AssetName(std::string C::*member) {
    info_.setAssetName = [member](void* instance, const std::string& name) {
      static_cast<T*>(instance)->*member = name;
    };
    return *this;
  }

 private:
  TypeBuilder& AddField(FieldInfo field) {
    if (info_.FindField(field.name)) {
      registrar_detail::Refuse(info_.name, "two fields named \"" + field.name + "\"");
    }
    if (info_.kind == TypeKind::kComponent && (field.name == "type" || field.name == "enabled")) {
      registrar_detail::Refuse(info_.name, "\"" + field.name + "\" is a reserved key");
    }
    info_.fields.push_back(std::move(field));
    return *this;
  }

  template <class... A, class Invoke>
  TypeBuilder& AddOperation(std::string name, Invoke invoke) {
    static_assert(std::is_base_of_v<Behaviour, T>, "operations belong to components");
    static_assert(sizeof...(A) <= 1, "an operation takes no argument or one");
    if (info_.FindOperation(name)) {
      registrar_detail::Refuse(info_.name, "two operations named \"" + name + "\"");
    }
    OperationInfo operation;
    operation.name = std::move(name);
    if constexpr (sizeof...(A) == 0) {
      operation.call = [invoke](Behaviour& component, const OperationArgument&) {
        invoke(static_cast<T&>(component));
      };
    } else {
      using Argument = typename registrar_detail::OnlyArgument<A...>::type;
      operation.argument = registrar_detail::ArgumentKindOf<Argument>();
      operation.call = [invoke](Behaviour& component, const OperationArgument& argument) {
        invoke(static_cast<T&>(component), registrar_detail::ArgumentAs<Argument>(argument));
      };
    }
    info_.operations.push_back(std::move(operation));
    return *this;
  }

  TypeInfo& info_;
};

// Registers T under `name`; `describe` fills in its fields and operations.
template <class T, class Describe>
void RegisterType(TypeRegistry& registry, std::string name, Describe describe) {
  static_assert(std::is_default_constructible_v<T> && !std::is_abstract_v<T>,
                "registered types are made by content: they need a default constructor");
  constexpr bool kComponent = std::is_base_of_v<Behaviour, T>;
  TypeInfo info(std::move(name), kComponent ? TypeKind::kComponent : TypeKind::kData, typeid(T));
  if constexpr (kComponent) {
    info.createComponent = []() -> std::unique_ptr<Behaviour> { return std::make_unique<T>(); };
    info.componentInstance = [](Behaviour& component) -> void* {
      return static_cast<T*>(&component);
    };
    info.constComponentInstance = [](const Behaviour& component) -> const void* {
      return static_cast<const T*>(&component);
    };
  } else {
    info.createData = []() -> DataHandle {
      return DataHandle(new T(), [](void* instance) { delete static_cast<T*>(instance); });
    };
  }
  TypeBuilder<T> builder(info);
  describe(builder);
  registry.Add(std::move(info));
}

// Collects an enumeration's names; the describing block receives it as `e`.
template <class E>
class EnumBuilder {
 public:
  explicit EnumBuilder(EnumInfo& info) : info_(info) {}
  EnumBuilder& Value(std::string name, E value) {
    info_.values.emplace_back(std::move(name), static_cast<int64_t>(value));
    return *this;
  }

 private:
  EnumInfo& info_;
};

// Registers the enumeration E under `name`; `describe` lists its values.
template <class E, class Describe>
void RegisterEnum(TypeRegistry& registry, std::string name, Describe describe) {
  static_assert(std::is_enum_v<E>);
  EnumInfo info(std::move(name), typeid(E));
  EnumBuilder<E> builder(info);
  describe(builder);
  registry.AddEnum(std::move(info));
}

}  // namespace platform

// Declares the registration function that KELVARRA_REGISTER_TYPE or KELVARRA_REGISTER_ENUM
// defines for `Type`, for a list of registrations in the same namespace.
#define KELVARRA_DECLARE_REGISTRATION(Type) \
  void KelvarraRegister##Type(::platform::TypeRegistry& registry)

#define KELVARRA_REGISTER_TYPE(Type)                                                     \
  static void KelvarraDescribe##Type([[maybe_unused]] ::platform::TypeBuilder<Type>& t); \
  KELVARRA_DECLARE_REGISTRATION(Type) {                                                  \
    ::platform::RegisterType<Type>(registry, #Type, &KelvarraDescribe##Type);            \
  }                                                                                      \
  static void KelvarraDescribe##Type([[maybe_unused]] ::platform::TypeBuilder<Type>& t)

#define KELVARRA_REGISTER_ENUM(Type)                                                     \
  static void KelvarraDescribe##Type([[maybe_unused]] ::platform::EnumBuilder<Type>& e); \
  KELVARRA_DECLARE_REGISTRATION(Type) {                                                  \
    ::platform::RegisterEnum<Type>(registry, #Type, &KelvarraDescribe##Type);            \
  }                                                                                      \
  static void KelvarraDescribe##Type([[maybe_unused]] ::platform::EnumBuilder<Type>& e)
