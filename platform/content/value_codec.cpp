/*
 * Converts between JSON and the C++ values of registered fields, guided by each field's ValueKind.
 * Reading takes two steps: Compile checks the JSON and keeps the result in a Compiled, then a
 * FieldSetter runs Assign to write it into an instance, as often as needed. The split lets errors
 * surface before an instance is touched and lets object references wait until the file's objects
 * exist. Dumping goes the other way in one step, through DumpValue. Lists, arrays and number
 * groups recurse through their element kind, and records through their own fields.
 */
#include "platform/content/value_codec.h"

#include "platform/content/content_lookup.h"
#include "platform/content/content_name.h"
#include "platform/content/nearest_names.h"
#include "platform/content/object_resolver.h"
#include "platform/content/type_registry.h"
#include "platform/core/object_template.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace platform {

namespace {

// A binding of a SignalList as read from content.
struct SignalBindingPlan {
  std::string target;                   // object path within the file
  const TypeInfo* component = nullptr;  // nullptr: the object's built-in Show or Hide
  // Null for the built-in Show and Hide. Otherwise it points into the component type's TypeInfo,
  // and the bound actions keep the pointer, so the registered type has to outlive them.
  const OperationInfo* operation = nullptr;
  // Kept as text because the built-ins have no OperationInfo to take a name from, and because the
  // finished binding stores it for dumping.
  std::string operationName;
  OperationArgument argument;
};

// Dumped for an asset the lookup cannot name, so that it still differs from null, which means no
// asset.
constexpr std::string_view kUnnamedAsset = "<unnamed>";

// A component type counts as not found here, so a field cannot use one as an asset or as a record.
const TypeInfo* FindDataType(const TypeRegistry& types, std::type_index type) {
  const TypeInfo* info = types.Find(type);
  return info && info->kind == TypeKind::kData ? info : nullptr;
}

std::string NotRegistered(std::type_index type, std::string_view what) {
  return DemangledName(type) + " is not a registered " + std::string(what);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA" as four channels in 0..1.
bool ParseHexColor(std::string_view text, double* out) {
  // The length decides how many channels the loop reads: 7 characters give three and leave alpha
  // at 1, 9 give four. "#FF8000" becomes 255/255 = 1, 128/255 = about 0.502, 0 and alpha 1. On a
  // bad digit the channels before it are already written, so the caller must ignore `out` when
  // this returns false.
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  out[3] = 1.0;
  for (size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
    const int high = HexDigit(text[1 + channel * 2]);
    const int low = HexDigit(text[2 + channel * 2]);
    if (high < 0 || low < 0) return false;
    out[channel] = (high * 16 + low) / 255.0;
  }
  return true;
}

std::optional<std::string> CompileInteger(const Json& json, CompileContext& context, int64_t min,
                                          int64_t max, int64_t& out) {
  if (!json.is_number_integer()) return context.Mismatch("int", json);
  // An unsigned JSON number is compared as uint64_t, because one above the int64_t range would
  // turn negative in get<int64_t>() and could slip under `max`. For an int32_t field, 4294967296
  // is refused by the first branch and -3000000000 by the second.
  const bool fits = json.is_number_unsigned()
                        ? json.get<uint64_t>() <= static_cast<uint64_t>(max)
                        : json.get<int64_t>() >= min && json.get<int64_t>() <= max;
  if (!fits) {
    return context.Fail("expected int in " + std::to_string(min) + ".." + std::to_string(max) +
                        ", found " + DescribeJson(json));
  }
  out = json.get<int64_t>();
  return std::nullopt;
}

std::optional<std::string> CompileDouble(const Json& json, CompileContext& context, double& out) {
  if (!json.is_number()) return context.Mismatch("float", json);
  out = json.get<double>();
  return std::nullopt;
}

std::optional<std::string> CompileFloat(const Json& json, CompileContext& context, float& out) {
  double number = 0.0;
  if (auto error = CompileDouble(json, context, number)) return error;
  const float value = FloatFromJsonNumber(number);
  // The check is made on the narrowed value, because a double can be finite and still have no
  // finite float.
  if (!std::isfinite(value)) return context.Fail("float out of range: " + DescribeJson(json));
  out = value;
  return std::nullopt;
}

std::string EnumKindName(const TypeRegistry& types, std::type_index type) {
  const EnumInfo* info = types.FindEnum(type);
  return (info ? info->name : DemangledName(type)) + " name or number";
}

// Accepts a declared name or a declared number. A number is held to the listed values and not
// merely to the underlying type's range, so a gap between two values is refused too.
std::optional<std::string> CompileEnum(const Json& json, CompileContext& context,
                                       std::type_index type, int64_t& out) {
  const EnumInfo* info = context.Types().FindEnum(type);
  if (!info) return context.Fail(NotRegistered(type, "enumeration"));
  if (json.is_string()) {
    const std::string name = json.get<std::string>();
    const std::optional<int64_t> value = info->ValueOf(name);
    if (!value) {
      std::vector<std::string> names;
      for (const auto& [known, number] : info->values)
        names.push_back(known);
      return context.Fail("unknown " + info->name + " \"" + name + "\"" + KnownNames(name, names));
    }
    out = *value;
    return std::nullopt;
  }
  if (json.is_number_integer()) {
    // Tested before get<int64_t>(), where a huge unsigned number would wrap: 18446744073709551615
    // would read as -1 and could match a value declared as -1.
    const bool fits = !json.is_number_unsigned() ||
                      json.get<uint64_t>() <= uint64_t{std::numeric_limits<int64_t>::max()};
    if (!fits || !info->NameOf(json.get<int64_t>())) {
      return context.Fail(info->name + " " + DescribeJson(json) +
                          " is out of range; known: " + info->Listing());
    }
    out = json.get<int64_t>();
    return std::nullopt;
  }
  return context.Mismatch(EnumKindName(context.Types(), type), json);
}

// An unregistered enumeration, or a value with no declared name, is dumped as its number so that
// the dump still shows it. CompileEnum does not take such a number back.
Json DumpEnum(std::type_index type, int64_t value, const ContentLookup& content) {
  const EnumInfo* info = content.Types().FindEnum(type);
  const std::string* name = info ? info->NameOf(value) : nullptr;
  return name ? Json(*name) : Json(value);
}

// Reads a fixed group of numbers, or a hex string when the kind is a colour. `out` needs room for
// `count` doubles, and for four when `color` is set, since ParseHexColor sets alpha even for a
// six-digit colour.
std::optional<std::string> CompileNumbers(const Json& json, CompileContext& context,
                                          std::string_view kindName, size_t count, bool integers,
                                          bool color, double* out) {
  if (color && json.is_string()) {
    if (ParseHexColor(json.get_ref<const std::string&>(), out)) return std::nullopt;
    return context.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " +
                        DescribeJson(json));
  }
  const auto wrongKind = [&](const Json& element) {
    return integers ? !element.is_number_integer() : !element.is_number();
  };
  // The length must match exactly, so a group with too few or too many numbers is refused and is
  // neither padded nor cut.
  if (!json.is_array() || json.size() != count ||
      std::any_of(json.begin(), json.end(), wrongKind)) {
    return context.Mismatch(kindName, json);
  }
  for (size_t i = 0; i < count; ++i)
    out[i] = json[i].get<double>();
  return std::nullopt;
}

// Reads a reference as the path it names; the object itself is looked up later, in Assign. Null
// becomes the empty path, which UsesObjects treats as no reference. An empty string is not a
// shorthand for null: it goes on to RequireObject like other paths.
std::optional<std::string> CompileRefPath(const Json& json, CompileContext& context,
                                          const std::string& kindName,
                                          ObjectRequirement requirement, std::string& out) {
  if (json.is_null()) {
    out.clear();
    return std::nullopt;
  }
  if (!json.is_string()) return context.Mismatch(kindName + " or null", json);
  out = json.get<std::string>();
  return context.RequireObject(out, std::move(requirement));
}

std::optional<std::string> CompileTemplate(const Json& json, CompileContext& context,
                                           const ObjectTemplate*& out) {
  if (json.is_null()) {
    out = nullptr;
    return std::nullopt;
  }
  if (!json.is_string()) return context.Mismatch("template name or null", json);
  const std::string name = json.get<std::string>();
  // The form of the name is checked before the lookup, so a malformed name gets its own message
  // and not "unknown template".
  if (auto error = CheckContentName("template", name)) return context.Fail(*error);
  out = context.Lookup().FindTemplate(name);
  if (!out) {
    return context.Fail("unknown template \"" + name + "\"" +
                        KnownNames(name, context.Lookup().TemplateNames()));
  }
  return std::nullopt;
}

Json DumpTemplate(const ObjectTemplate* objectTemplate) {
  return objectTemplate ? Json(objectTemplate->Name()) : Json(nullptr);
}

// The type's registration is checked before null is accepted, so a field whose data type was never
// registered fails even when the content gives null for it.
std::optional<std::string> CompileAsset(const Json& json, CompileContext& context,
                                        std::type_index type, const void*& out) {
  const TypeInfo* info = FindDataType(context.Types(), type);
  if (!info) return context.Fail(NotRegistered(type, "data type"));
  if (json.is_null()) {
    out = nullptr;
    return std::nullopt;
  }
  if (!json.is_string()) return context.Mismatch(info->name + " name or null", json);
  const std::string name = json.get<std::string>();
  out = context.Lookup().FindAsset(*info, name);
  if (!out) {
    return context.Fail("unknown " + info->name + " \"" + name + "\"" +
                        KnownNames(name, context.Lookup().AssetNames(*info)));
  }
  return std::nullopt;
}

Json DumpAsset(const void* asset, const ContentLookup& content) {
  if (!asset) return nullptr;
  const std::string* name = content.AssetName(asset);
  return name ? Json(*name) : Json(kUnnamedAsset);
}

// A record is kept as one setter per compiled field and not as a finished instance. That way it
// can be written into many targets, and a reference nested inside it can still wait for the file's
// objects.
std::optional<std::string> CompileRecord(const Json& json, CompileContext& context,
                                         std::type_index type, std::vector<FieldSetter>& out) {
  const TypeInfo* info = FindDataType(context.Types(), type);
  if (!info) return context.Fail(NotRegistered(type, "data type"));
  out.clear();
  return context.CompileFields(*info, json, out);
}

Json DumpRecord(std::type_index type, const void* instance, const ContentLookup& content) {
  const TypeInfo* info = FindDataType(content.Types(), type);
  return info ? DumpFields(*info, instance, content) : Json(nullptr);
}

// Reads bindings of two forms: with "component", a registered operation of that type; without it,
// the object's built-in Show or Hide. Names, argument and target are all checked here, so
// AssignSignalList has no errors to report. On failure `out` may already hold the earlier
// bindings, and the caller has to drop it.
std::optional<std::string> CompileSignalList(const Json& json, CompileContext& context,
                                             std::vector<SignalBindingPlan>& out) {
  static const std::vector<std::string> kKeys = {"target", "component", "operation", "argument"};
  static const std::vector<std::string> kBuiltIns = {"Hide", "Show"};
  if (!json.is_array()) return context.Mismatch("list of bindings", json);
  out.clear();
  for (size_t i = 0; i < json.size(); ++i) {
    CompileContext::FieldScope scope(context, i);
    const Json& entry = json[i];
    if (!entry.is_object()) {
      return context.Mismatch("a binding {\"target\", \"component\", \"operation\"}", entry);
    }
    for (const auto& [key, value] : entry.items()) {
      // Unknown keys are refused before the known ones are read, since a misspelt optional key
      // would otherwise look like an absent one: a mistyped "component" would turn the binding
      // into a built-in.
      if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end()) {
        return context.Fail("unknown key \"" + key + "\"" + KnownNames(key, kKeys));
      }
    }
    SignalBindingPlan plan;
    const auto target = entry.find("target");
    // Unlike a reference field, a binding cannot have an empty target or a null one.
    if (target == entry.end() || !target->is_string() || target->get<std::string>().empty()) {
      return context.Fail("a binding needs a \"target\" object path");
    }
    plan.target = target->get<std::string>();
    const auto operation = entry.find("operation");
    if (operation == entry.end() || !operation->is_string()) {
      return context.Fail("a binding needs an \"operation\" name");
    }
    plan.operationName = operation->get<std::string>();

    ObjectRequirement requirement;
    ArgumentKind argumentKind = ArgumentKind::kNone;
    // Only a missing key selects the built-ins. A "component" of null is a type mismatch, although
    // a null "argument" counts as not given.
    if (const auto component = entry.find("component"); component != entry.end()) {
      if (!component->is_string()) return context.Mismatch("component type", *component);
      const std::string typeName = component->get<std::string>();
      const TypeInfo* type = context.Types().Find(typeName);
      if (!type || type->kind != TypeKind::kComponent) {
        return context.Fail("unknown component type \"" + typeName + "\"" +
                            KnownNames(typeName, context.Types().Names(TypeKind::kComponent)));
      }
      plan.component = type;
      plan.operation = type->FindOperation(plan.operationName);
      if (!plan.operation) {
        return context.Fail(type->name + " has no operation \"" + plan.operationName + "\"" +
                            KnownNames(plan.operationName, type->OperationNames()));
      }
      argumentKind = plan.operation->argument;
      // Comparing addresses accepts this very type and neither its bases nor its subclasses. It
      // works because the registry holds one TypeInfo per type and keeps it at a stable address.
      requirement.accepts = [type](const TypeInfo& candidate) { return &candidate == type; };
      requirement.wanted = type->name;
    } else if (plan.operationName != "Show" && plan.operationName != "Hide") {
      return context.Fail("unknown built-in operation \"" + plan.operationName + "\"" +
                          KnownNames(plan.operationName, kBuiltIns) +
                          " (or name the \"component\" whose operation it is)");
    }

    const auto argument = entry.find("argument");
    // An argument written as null is the same as none: it passes for an operation without an
    // argument and is reported as missing for the others.
    const bool given = argument != entry.end() && !argument->is_null();
    const std::string callee =
        (plan.component ? plan.component->name + "." : std::string()) + plan.operationName;
    if (argumentKind == ArgumentKind::kNone && given) {
      return context.Fail(callee + " takes no argument, given " + DescribeJson(*argument));
    }
    if (argumentKind != ArgumentKind::kNone) {
      if (!given) {
        return context.Fail(callee + " needs " +
                            (argumentKind == ArgumentKind::kInt ? "an " : "a ") +
                            std::string(ArgumentKindName(argumentKind)) + " argument");
      }
      CompileContext::FieldScope argumentScope(context, ".argument");
      // The argument is converted once, while loading, so a wrong kind is reported with the
      // content and the bound action only has to pass the ready value.
      if (auto error = ArgumentFromJson(argumentKind, *argument, plan.argument)) {
        return context.Fail(*error);
      }
    }
    if (auto error = context.RequireObject(plan.target, std::move(requirement))) return error;
    out.push_back(std::move(plan));
  }
  return std::nullopt;
}

void AssignSignalList(const std::vector<SignalBindingPlan>& plans, SignalList& target,
                      const ObjectResolver& resolver) {
  // The content's list replaces what the target held. Without this, writing the field twice, say a
  // default and then an override, would leave both sets of bindings in place.
  target.ClearBindings();
  for (const SignalBindingPlan& plan : plans) {
    SignalBinding binding;
    binding.target = plan.target;
    binding.component = plan.component ? plan.component->name : std::string();
    binding.operation = plan.operationName;
    // The names and the argument's text are stored beside the action because a closure cannot be
    // read back; DumpSignalList rebuilds the entry from them.
    binding.argument = ArgumentText(plan.argument);
    if (plan.component) {
      const Ref<Behaviour> component = resolver.FindComponent(plan.target, *plan.component);
      // The action keeps a Ref and asks it for the receiver at each run, doing nothing when it
      // gets null. The OperationInfo is captured as a plain pointer into the registry, while the
      // argument is copied into the closure.
      binding.action = [component, operation = plan.operation, argument = plan.argument] {
        if (Behaviour* receiver = component.Get()) operation->call(*receiver, argument);
      };
    } else {
      const Ref<SceneObject> object = resolver.Find(plan.target);
      // Comparing with "Show" alone is enough, since CompileSignalList lets only "Show" and "Hide"
      // through without a component. The comparison is made once, when the binding is built.
      binding.action = [object, show = plan.operationName == "Show"] {
        if (SceneObject* receiver = object.Get()) receiver->SetActive(show);
      };
    }
    target.AddBinding(std::move(binding));
  }
}

Json DumpSignalList(const SignalList& list, const ContentLookup& content) {
  Json out = Json::array();
  for (const SignalBinding& binding : list.Bindings()) {
    Json entry = Json::object();
    entry["target"] = binding.target;
    if (!binding.component.empty()) entry["component"] = binding.component;
    entry["operation"] = binding.operation;
    const TypeInfo* type =
        binding.component.empty() ? nullptr : content.Types().Find(binding.component);
    // The binding keeps its argument only as text, so the operation is looked up again to learn
    // which kind of JSON value that text stands for.
    const OperationInfo* operation = type ? type->FindOperation(binding.operation) : nullptr;
    if (operation && operation->argument != ArgumentKind::kNone) {
      entry["argument"] = ArgumentTextToJson(operation->argument, binding.argument);
    } else if (!binding.argument.empty()) {
      entry["argument"] = binding.argument;
    }
    out.push_back(std::move(entry));
  }
  return out;
}

// A value of some kind as read from content, ready to be written into any number of instances.
struct Compiled {
  // Holds the value's own bytes, laid out as they are in the field, so that writing it is a single
  // copy of kind.size bytes. kMaxPlainSize therefore has to cover the largest plain kind, number
  // groups and pointers included.
  alignas(std::max_align_t) std::array<unsigned char, kMaxPlainSize> plain{};  // plain kinds
  // Strings and references share this member. Only the member that suits the kind's shape is
  // filled, and the others stay empty.
  std::string text;                         // strings; object paths (empty for none)
  std::vector<Compiled> entries;            // lists and arrays
  std::vector<FieldSetter> fields;          // records
  std::vector<SignalBindingPlan> bindings;  // signal lists
};

// Names the shapes whose values can be copied byte by byte. Compile must fill `plain` for each
// shape listed here, because Assign and CompileField then look at nothing else; a shape that owns
// memory, such as a string, must stay out.
bool IsPlain(ValueShape shape) {
  switch (shape) {
    case ValueShape::kBool:
    case ValueShape::kInt:
    case ValueShape::kFloat:
    case ValueShape::kDouble:
    case ValueShape::kEnum:
    case ValueShape::kNumbers:
    case ValueShape::kTemplate:
    case ValueShape::kAsset:
      return true;
    default:
      return false;
  }
}

// An integer of `kind` (its size and signedness) stored at / loaded from `at`.
void StoreInteger(const ValueKind& kind, int64_t value, void* at) {
  // The bytes are copied and not stored through a typed pointer, because `at` may be a raw buffer.
  // The narrowing itself checks nothing: for an int field CompileInteger has applied the kind's
  // limits first, as 300 put into a uint8_t would become 44.
  const auto store = [at](auto narrowed) { std::memcpy(at, &narrowed, sizeof narrowed); };
  switch (kind.size) {
    case 1:
      return kind.isSigned ? store(static_cast<int8_t>(value)) : store(static_cast<uint8_t>(value));
    case 2:
      return kind.isSigned ? store(static_cast<int16_t>(value))
                           : store(static_cast<uint16_t>(value));
    case 4:
      return kind.isSigned ? store(static_cast<int32_t>(value))
                           : store(static_cast<uint32_t>(value));
    default:
      return kind.isSigned ? store(value) : store(static_cast<uint64_t>(value));
  }
}

// N must be trivially copyable and exactly as large as the stored value. Copying the bytes lets a
// pointer or an enumeration be read as another type of the same size.
template <class N>
N Load(const void* at) {
  N value;
  std::memcpy(&value, at, sizeof value);
  return value;
}

// Signed integers as int64, unsigned ones as uint64.
Json IntegerJson(const ValueKind& kind, const void* at) {
  switch (kind.size) {
    case 1:
      return kind.isSigned ? Json(Load<int8_t>(at)) : Json(Load<uint8_t>(at));
    case 2:
      return kind.isSigned ? Json(Load<int16_t>(at)) : Json(Load<uint16_t>(at));
    case 4:
      return kind.isSigned ? Json(Load<int32_t>(at)) : Json(Load<uint32_t>(at));
    default:
      return kind.isSigned ? Json(Load<int64_t>(at)) : Json(Load<uint64_t>(at));
  }
}

int64_t IntegerValue(const ValueKind& kind, const void* at) {
  switch (kind.size) {
    case 1:
      return kind.isSigned ? Load<int8_t>(at) : Load<uint8_t>(at);
    case 2:
      return kind.isSigned ? Load<int16_t>(at) : Load<uint16_t>(at);
    case 4:
      return kind.isSigned ? Load<int32_t>(at) : Load<uint32_t>(at);
    default:
      // A uint64_t above the int64_t range wraps to a negative number, just as it does in
      // EnumBuilder::Value, so NameOf still finds the declared name.
      return kind.isSigned ? Load<int64_t>(at) : static_cast<int64_t>(Load<uint64_t>(at));
  }
}

// Stores the bytes of a plain value and reports success, so that Compile can end a case with it. V
// must have the size of the field's type, since Assign later copies kind.size bytes back out.
template <class V>
std::optional<std::string> Plain(V value, Compiled& out) {
  std::memcpy(out.plain.data(), &value, sizeof value);
  return std::nullopt;
}

// Checks one JSON value against its kind and fills the part of `out` that the shape uses. It
// writes to no instance, and after an error `out` may be half filled and must be dropped.
std::optional<std::string> Compile(const ValueKind& kind, const Json& json, CompileContext& context,
                                   Compiled& out) {
  switch (kind.shape) {
    case ValueShape::kBool:
      if (!json.is_boolean()) return context.Mismatch(KindName(kind, context.Types()), json);
      return Plain(json.get<bool>(), out);
    case ValueShape::kInt: {
      int64_t value = 0;
      if (auto error = CompileInteger(json, context, kind.min, kind.max, value)) return error;
      StoreInteger(kind, value, out.plain.data());
      return std::nullopt;
    }
    case ValueShape::kFloat: {
      float value = 0.0f;
      if (auto error = CompileFloat(json, context, value)) return error;
      return Plain(value, out);
    }
    case ValueShape::kDouble: {
      double value = 0.0;
      if (auto error = CompileDouble(json, context, value)) return error;
      return Plain(value, out);
    }
    case ValueShape::kString:
      if (!json.is_string()) return context.Mismatch(KindName(kind, context.Types()), json);
      out.text = json.get<std::string>();
      return std::nullopt;
    case ValueShape::kEnum: {
      int64_t value = 0;
      if (auto error = CompileEnum(json, context, kind.type, value)) return error;
      StoreInteger(kind, value, out.plain.data());
      return std::nullopt;
    }
    case ValueShape::kNumbers: {
      const ValueKind& element = *kind.element;
      // Makes CompileNumbers insist on whole numbers for integer elements, so that 1.5 is refused
      // and not cut to 1 by the cast below.
      const bool integers = element.shape == ValueShape::kInt || element.shape == ValueShape::kBool;
      // Four is the most a number group can have, so kind.count must not exceed it. A hex colour
      // sets the entry at index 3.
      double numbers[4] = {};
      if (auto error = CompileNumbers(json, context, KindName(kind, context.Types()), kind.count,
                                      integers, kind.color, numbers)) {
        return error;
      }
      for (size_t i = 0; i < kind.count; ++i) {
        // Elements lie side by side at multiples of their size, and DumpValue reads them with the
        // same stride: three floats sit at bytes 0, 4 and 8.
        unsigned char* at = out.plain.data() + i * element.size;
        switch (element.shape) {
          case ValueShape::kFloat: {
            const float value = FloatFromJsonNumber(numbers[i]);
            std::memcpy(at, &value, sizeof value);
            break;
          }
          case ValueShape::kDouble:
            std::memcpy(at, &numbers[i], sizeof(double));
            break;
          case ValueShape::kBool: {
            const bool value = static_cast<bool>(numbers[i]);
            std::memcpy(at, &value, sizeof value);
            break;
          }
          default:
            StoreInteger(element, static_cast<int64_t>(numbers[i]), at);
            break;
        }
      }
      return std::nullopt;
    }
    case ValueShape::kList:
    case ValueShape::kArray: {
      if (!json.is_array()) return context.Mismatch(KindName(kind, context.Types()), json);
      // An array's length is part of its C++ type, so the entry count must match it; a list takes
      // any number of entries, none included.
      if (kind.shape == ValueShape::kArray && json.size() != kind.count) {
        return context.Fail("expected " + std::to_string(kind.count) + " entries, found " +
                            std::to_string(json.size()));
      }
      out.entries.clear();
      out.entries.resize(json.size());
      for (size_t i = 0; i < json.size(); ++i) {
        CompileContext::FieldScope scope(context, i);
        if (auto error = Compile(*kind.element, json[i], context, out.entries[i])) return error;
      }
      return std::nullopt;
    }
    case ValueShape::kObjectRef:
      return CompileRefPath(json, context, KindName(kind, context.Types()), {}, out.text);
    case ValueShape::kComponentRef: {
      ObjectRequirement requirement;
      // The kind brings its own test for component types, while `wanted` only supplies the type's
      // name as text. A plain object reference passes an empty requirement instead.
      requirement.accepts = kind.accepts;
      requirement.wanted = context.Types().Label(kind.type);
      return CompileRefPath(json, context, KindName(kind, context.Types()), std::move(requirement),
                            out.text);
    }
    case ValueShape::kTemplate: {
      const ObjectTemplate* value = nullptr;
      if (auto error = CompileTemplate(json, context, value)) return error;
      return Plain(value, out);
    }
    case ValueShape::kAsset: {
      // The asset's address is kept as an untyped pointer and later copied byte by byte into a
      // typed pointer field. FindAsset therefore has to return the address of an instance of
      // exactly the type it was asked for.
      const void* value = nullptr;
      if (auto error = CompileAsset(json, context, kind.type, value)) return error;
      return Plain(value, out);
    }
    case ValueShape::kSignalList:
      return CompileSignalList(json, context, out.bindings);
    case ValueShape::kRecord:
      return CompileRecord(json, context, kind.type, out.fields);
  }
  return std::nullopt;
}

// Tells whether a value must wait until the file's objects exist. The answer depends on the value
// and not just on its kind: a list of references holding only nulls can be written at once, while
// [null, "Door"] has to wait because of its second entry.
bool UsesObjects(const ValueKind& kind, const Compiled& compiled) {
  switch (kind.shape) {
    case ValueShape::kObjectRef:
    case ValueShape::kComponentRef:
      return !compiled.text.empty();
    case ValueShape::kSignalList:
      return !compiled.bindings.empty();
    case ValueShape::kList:
    case ValueShape::kArray:
      return std::any_of(compiled.entries.begin(), compiled.entries.end(),
                         [&](const Compiled& entry) { return UsesObjects(*kind.element, entry); });
    case ValueShape::kRecord:
      return std::any_of(compiled.fields.begin(), compiled.fields.end(),
                         [](const FieldSetter& setter) { return setter.usesObjects; });
    default:
      return false;
  }
}

// Packs what Assign needs into the single context pointer that a ValueWriter receives. It only
// borrows its parts, so it must not be kept beyond the call it is made for.
struct Assignment {
  const ValueKind* kind;
  const Compiled* compiled;
  const ObjectResolver* resolver;
};

// Declared ahead because Assign and AssignLent call each other for nested values.
void Assign(const ValueKind& kind, const Compiled& compiled, void* target,
            const ObjectResolver& resolver);

void AssignLent(void* value, const void* context) {
  const auto& assignment = *static_cast<const Assignment*>(context);
  Assign(*assignment.kind, *assignment.compiled, value, *assignment.resolver);
}

// Writes a compiled value into a live object of the kind's C++ type. It reports no errors, since
// Compile has already turned bad input away, and it leaves `compiled` unchanged so that the same
// value can go into further instances.
void Assign(const ValueKind& kind, const Compiled& compiled, void* target,
            const ObjectResolver& resolver) {
  if (IsPlain(kind.shape)) {
    std::memcpy(target, compiled.plain.data(), kind.size);
    return;
  }
  switch (kind.shape) {
    case ValueShape::kString:
      *static_cast<std::string*>(target) = compiled.text;
      return;
    case ValueShape::kList:
    case ValueShape::kArray:
      // A kind without `resize` has a fixed length, which Compile has already matched against the
      // number of entries.
      if (kind.resize) kind.resize(target, compiled.entries.size());
      for (size_t i = 0; i < compiled.entries.size(); ++i) {
        const Assignment entry{kind.element, &compiled.entries[i], &resolver};
        // The container is reached only through its kind, which lends AssignLent the place to fill
        // for entry i. `entry` lives in this loop turn, so it has to be used before writeEntry
        // returns.
        kind.writeEntry(target, i, &AssignLent, &entry);
      }
      return;
    case ValueShape::kObjectRef:
    case ValueShape::kComponentRef:
      // The path becomes a reference only now, when the resolver can see the built objects. An
      // empty path is passed on too, so that a null in the content also overwrites an earlier
      // reference.
      kind.resolve(target, compiled.text, resolver);
      return;
    case ValueShape::kSignalList:
      AssignSignalList(compiled.bindings, *static_cast<SignalList*>(target), resolver);
      return;
    case ValueShape::kRecord:
      // The setters touch only the fields that were compiled, so without the reset the others
      // would keep values from whatever the record held before.
      kind.reset(target);
      for (const FieldSetter& setter : compiled.fields)
        setter.assign(target, resolver);
      return;
    default:
      return;
  }
}

// The dumping counterpart of Assignment. A ValueReader returns nothing, so the result travels back
// through `out`.
struct DumpRequest {
  const ValueKind* kind;
  const ContentLookup* content;
  Json* out;
};

void DumpLent(const void* value, void* context) {
  auto& request = *static_cast<DumpRequest*>(context);
  *request.out = DumpValue(*request.kind, value, *request.content);
}

}  // namespace

// Describes a kind for error messages, recursing into elements: a list of three-number groups
// reads "list of [x, y, z]". The text tells an author what to write in JSON, which is why double
// is called float as well.
std::string KindName(const ValueKind& kind, const TypeRegistry& types) {
  switch (kind.shape) {
    case ValueShape::kBool:
      return "bool";
    case ValueShape::kInt:
      return "int";
    case ValueShape::kFloat:
    case ValueShape::kDouble:
      return "float";
    case ValueShape::kString:
      return "string";
    case ValueShape::kEnum:
      return EnumKindName(types, kind.type);
    case ValueShape::kNumbers: {
      if (kind.color) return "[r, g, b, a] or \"#RRGGBB\"";
      static constexpr const char* kAxes[] = {"[x]", "[x, y]", "[x, y, z]", "[x, y, z, w]"};
      // Valid for counts of 1 to 4 only: a count of 3 picks index 2, "[x, y, z]", and a count of 0
      // would read before the table.
      return kAxes[kind.count - 1];
    }
    case ValueShape::kList:
      return "list of " + KindName(*kind.element, types);
    case ValueShape::kArray:
      return "array of " + std::to_string(kind.count) + " " + KindName(*kind.element, types);
    case ValueShape::kObjectRef:
      return "object path";
    case ValueShape::kComponentRef:
      return "path of an object with a " + types.Label(kind.type);
    case ValueShape::kTemplate:
      return "template name";
    case ValueShape::kAsset:
      return types.Label(kind.type) + " name";
    case ValueShape::kSignalList:
      return "list of bindings";
    case ValueShape::kRecord:
      return "an object of " + types.Label(kind.type) + " fields";
  }
  return {};
}

// Checks a field's JSON and wraps the result in a setter, leaving `out` alone on error. The setter
// takes one of three forms: through the field's functions, by copying bytes, or through Assign on
// the member's address.
std::optional<std::string> CompileField(const FieldInfo& field, const Json& value,
                                        CompileContext& context, FieldSetter& out) {
  const ValueKind& kind = *field.kind;
  Compiled compiled;
  if (auto error = Compile(kind, value, context, compiled)) return error;
  out.usesObjects = UsesObjects(kind, compiled);
  if (!field.member) {
    // The compiled value moves into the closure, but the field is held by reference, so its
    // FieldInfo must stay in place for as long as the setter is used. `store` has AssignLent fill
    // a fresh value and then hands that to the field's set function.
    out.assign = [&field, compiled = std::move(compiled)](void* instance,
                                                          const ObjectResolver& resolver) {
      const Assignment assignment{field.kind, &compiled, &resolver};
      field.store(instance, &AssignLent, &assignment);
    };
  } else if (IsPlain(kind.shape)) {
    // Only the byte array is captured, not the whole Compiled with its string and vectors. The
    // resolver can be ignored because plain kinds hold no references to a file's objects.
    out.assign = [&field, plain = compiled.plain](void* instance, const ObjectResolver&) {
      std::memcpy(field.member(instance, field), plain.data(), field.kind->size);
    };
  } else {
    out.assign = [&field, compiled = std::move(compiled)](void* instance,
                                                          const ObjectResolver& resolver) {
      Assign(*field.kind, compiled, field.member(instance, field), resolver);
    };
  }
  return std::nullopt;
}

Json DumpField(const FieldInfo& field, const void* instance, const ContentLookup& content) {
  if (field.constMember) return DumpValue(*field.kind, field.constMember(instance, field), content);
  Json out;
  DumpRequest request{field.kind, &content, &out};
  // The value is lent only while `load` runs and may be a temporary made by the get function, so
  // DumpLent turns it into JSON before the call returns.
  field.load(instance, &DumpLent, &request);
  return out;
}

// Writes out each registered field, including those that still have their default value.
// `instance` must be of the registered type itself, because the accessors cast to it without a
// check.
Json DumpFields(const TypeInfo& type, const void* instance, const ContentLookup& content) {
  Json out = Json::object();
  for (const FieldInfo& field : type.fields)
    out[field.name] = DumpField(field, instance, content);
  return out;
}

// Reads a value straight into `out`, with no setter in between; on error `out` keeps what it had.
std::optional<std::string> CompilePlainValue(const ValueKind& kind, const Json& json,
                                             CompileContext& context, void* out) {
  Compiled compiled;
  if (auto error = Compile(kind, json, context, compiled)) return error;
  // The resolver is a default-made one that was given no file's objects, so this suits kinds that
  // refer to none.
  Assign(kind, compiled, out, ObjectResolver());
  return std::nullopt;
}

// Applies the rules of a Ref<SceneObject> field to a bare path, but hands back the path and not a
// setter. Null gives an empty path.
std::optional<std::string> CompileObjectPath(const Json& json, CompileContext& context,
                                             std::string& out) {
  return CompileRefPath(json, context, KindName(ValueKindOf<Ref<SceneObject>>(), context.Types()),
                        {}, out);
}

// Turns a live value of the given kind into JSON. `value` must point to the kind's exact C++ type,
// since each case reads it on the strength of kind.shape and kind.size alone.
Json DumpValue(const ValueKind& kind, const void* value, const ContentLookup& content) {
  switch (kind.shape) {
    case ValueShape::kBool:
      return Load<bool>(value);
    case ValueShape::kInt:
      return IntegerJson(kind, value);
    case ValueShape::kFloat:
      return FloatToJson(Load<float>(value));
    case ValueShape::kDouble: {
      const double number = Load<double>(value);
      // JSON has no way to write infinity or NaN, so they are dumped as null.
      return std::isfinite(number) ? Json(number) : Json(nullptr);
    }
    case ValueShape::kString:
      return *static_cast<const std::string*>(value);
    case ValueShape::kEnum:
      return DumpEnum(kind.type, IntegerValue(kind, value), content);
    case ValueShape::kNumbers: {
      Json out = Json::array();
      for (size_t i = 0; i < kind.count; ++i) {
        out.push_back(DumpValue(*kind.element,
                                static_cast<const unsigned char*>(value) + i * kind.element->size,
                                content));
      }
      return out;
    }
    case ValueShape::kList:
    case ValueShape::kArray: {
      Json out = Json::array();
      const size_t count = kind.entryCount(value);
      for (size_t i = 0; i < count; ++i) {
        Json entry;
        DumpRequest request{kind.element, &content, &entry};
        // As with fields read through functions, the container lends each entry for the length of
        // the call, and DumpLent stores its JSON in `entry` before it is moved into the array.
        kind.readEntry(value, i, &DumpLent, &request);
        out.push_back(std::move(entry));
      }
      return out;
    }
    case ValueShape::kObjectRef:
    case ValueShape::kComponentRef: {
      const SceneObject* target = kind.target(value);
      // A reference without a target is written as null, which CompileRefPath reads back as no
      // reference.
      return target ? Json(target->Path()) : Json(nullptr);
    }
    case ValueShape::kTemplate:
      return DumpTemplate(Load<const ObjectTemplate*>(value));
    case ValueShape::kAsset:
      return DumpAsset(Load<const void*>(value), content);
    case ValueShape::kSignalList:
      return DumpSignalList(*static_cast<const SignalList*>(value), content);
    case ValueShape::kRecord:
      return DumpRecord(kind.type, value, content);
  }
  return nullptr;
}

}  // namespace platform
