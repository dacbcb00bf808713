/*
 * Does the part of reading and dumping fields that needs no template: JSON goes in and compiled
 * values come out, or live values go in and JSON comes out. The Compile functions return nullopt
 * on success and an error text otherwise; after an error the out parameter may be half written, so
 * the caller must drop it. C++ types arrive as std::type_index and are looked up in the registry,
 * so one function can serve many enumerations, assets or records. Signal lists take two steps:
 * CompileSignalList checks the bindings and makes plans, and AssignSignalList turns the plans into
 * actions bound to resolved objects.
 */
#include "platform/content/value_codec.h"

#include "platform/content/content_lookup.h"
#include "platform/content/content_name.h"
#include "platform/content/nearest_names.h"
#include "platform/core/object_template.h"

#include <cmath>

namespace platform::codec_detail {

namespace {

// Dumped for an asset pointer that is set but has no name in the lookup, so that it can be told
// apart from null.
constexpr std::string_view kUnnamedAsset = "<unnamed>";

// A component registered under this C++ type gives nullptr as well, so callers treat "wrong kind"
// and "not registered" alike.
const TypeInfo* FindDataType(const TypeRegistry& types, std::type_index type) {
  const TypeInfo* info = types.Find(type);
  return info && info->kind == TypeKind::kData ? info : nullptr;
}

// Uses the demangled C++ name, since a type that is missing from the registry has no registered
// name to show.
std::string NotRegistered(std::type_index type, std::string_view what) {
  return DemangledName(type) + " is not a registered " + std::string(what);
}

// Gives 0 to 15 for a digit in either case, or -1 for another character; 'b' and 'B' both give 11.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "#RRGGBB" or "#RRGGBBAA" as four channels in 0..1.
bool ParseHexColor(std::string_view text, double* out) {
  // The length is checked first, so the indexing below stays inside the text: 7 characters hold
  // three channels and 9 hold four.
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  // Alpha starts opaque and is overwritten only by the nine-character form.
  out[3] = 1.0;
  // Channel c has its two digits at 1 + 2c and 2 + 2c. For "#FF8000" the loop runs for c = 0, 1, 2
  // and gives 255/255 = 1.0, 128/255 = about 0.502 and 0.0; c = 3 would start at 7, which is the
  // length, so alpha stays 1.0. A bad digit returns false with earlier channels already written.
  for (size_t channel = 0; channel * 2 + 1 < text.size(); ++channel) {
    const int high = HexDigit(text[1 + channel * 2]);
    const int low = HexDigit(text[2 + channel * 2]);
    if (high < 0 || low < 0) return false;
    out[channel] = (high * 16 + low) / 255.0;
  }
  return true;
}

}  // namespace

// Accepts JSON integers only, so 5.0 is a mismatch even though its value is whole. The range
// includes both min and max.
std::optional<std::string> CompileInteger(const Json& json, CompileContext& context, int64_t min,
                                          int64_t max, int64_t& out) {
  if (!json.is_number_integer()) return context.Mismatch("int", json);
  // Unsigned JSON numbers are compared as uint64_t, because one above the int64_t maximum would
  // turn negative if read as int64_t and could slip past the check. They are not compared with
  // min, so min must be zero or less, as it is for the limits of an integer type.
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

// Takes integers as well as fractions, so 2 and 2.0 both work for a float field.
std::optional<std::string> CompileDouble(const Json& json, CompileContext& context, double& out) {
  if (!json.is_number()) return context.Mismatch("float", json);
  out = json.get<double>();
  return std::nullopt;
}

std::optional<std::string> CompileFloat(const Json& json, CompileContext& context, float& out) {
  double number = 0.0;
  if (auto error = CompileDouble(json, context, number)) return error;
  // The finite check comes after the narrowing, because a number that is finite as a double may
  // not be finite as a float.
  const float value = FloatFromJsonNumber(number);
  if (!std::isfinite(value)) return context.Fail("float out of range: " + DescribeJson(json));
  out = value;
  return std::nullopt;
}

// Falls back to the C++ name for an unregistered enumeration, so a message can still be built.
std::string EnumKindName(const TypeRegistry& types, std::type_index type) {
  const EnumInfo* info = types.FindEnum(type);
  return (info ? info->name : DemangledName(type)) + " name or number";
}

// Accepts a registered name or the number of a registered value. A number that matches no listed
// value is refused, so what reaches the caller's cast is a value of the enumeration known to the
// registry.
std::optional<std::string> CompileEnum(const Json& json, CompileContext& context,
                                       std::type_index type, int64_t& out) {
  const EnumInfo* info = context.Types().FindEnum(type);
  if (!info) return context.Fail(NotRegistered(type, "enumeration"));
  if (json.is_string()) {
    const std::string name = json.get<std::string>();
    const std::optional<int64_t> value = info->ValueOf(name);
    // The known names are collected only on failure, for KnownNames to use in the message.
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
    // An unsigned number must fit int64_t before it is read as one; otherwise a huge number could
    // wrap round to a negative value that happens to be registered.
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

// Writes the name where there is one. An unregistered type or an unlisted value is dumped as its
// number, so the dump still shows what the field holds.
Json DumpEnum(std::type_index type, int64_t value, const ContentLookup& content) {
  const EnumInfo* info = content.Types().FindEnum(type);
  const std::string* name = info ? info->NameOf(value) : nullptr;
  return name ? Json(*name) : Json(value);
}

// Fills `count` doubles whatever the target's element type is; the caller converts them. For a
// colour, a string is settled here and never falls through to the array check, so a bad one gets
// the message about hex forms.
std::optional<std::string> CompileNumbers(const Json& json, CompileContext& context,
                                          std::string_view kindName, size_t count, bool integers,
                                          bool color, double* out) {
  if (color && json.is_string()) {
    if (ParseHexColor(json.get_ref<const std::string&>(), out)) return std::nullopt;
    return context.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", found " +
                        DescribeJson(json));
  }
  // With `integers` set, 1.0 is refused just as 1.5 is, since the test looks at the JSON kind and
  // not at the value.
  const auto wrongKind = [&](const Json& element) {
    return integers ? !element.is_number_integer() : !element.is_number();
  };
  // Length and element kinds are checked before anything is copied, so a bad array leaves `out`
  // untouched.
  if (!json.is_array() || json.size() != count ||
      std::any_of(json.begin(), json.end(), wrongKind)) {
    return context.Mismatch(kindName, json);
  }
  for (size_t i = 0; i < count; ++i)
    out[i] = json[i].get<double>();
  return std::nullopt;
}

// Null becomes the empty string, which the Ref codec reads as "no object". Other paths are handed
// to the context together with the requirement on the object; the object itself is looked up
// later, in Assign.
std::optional<std::string> CompileObjectPath(const Json& json, CompileContext& context,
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

// Yields the template's address, which is then copied into instances, so the template must outlive
// both the compiled value and those instances.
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

// The result is a const void* because the type is known only at run time; the codec of const A*
// casts it back, so the lookup must return an object of exactly the type that `info` describes.
std::optional<std::string> CompileAsset(const Json& json, CompileContext& context,
                                        std::type_index type, const void*& out) {
  const TypeInfo* info = FindDataType(context.Types(), type);
  // Comes before the null check, so a field whose asset type is not registered fails even when
  // content leaves it null.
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

// The name is found by the asset's address, so a copy of an asset is not recognised as the asset.
Json DumpAsset(const void* asset, const ContentLookup& content) {
  if (!asset) return nullptr;
  const std::string* name = content.AssetName(asset);
  return name ? Json(*name) : Json(kUnnamedAsset);
}

std::optional<std::string> CompileRecord(const Json& json, CompileContext& context,
                                         std::type_index type, std::vector<FieldSetter>& out) {
  const TypeInfo* info = FindDataType(context.Types(), type);
  if (!info) return context.Fail(NotRegistered(type, "data type"));
  // Cleared so that a vector used before does not keep setters from an earlier value.
  out.clear();
  return context.CompileFields(*info, json, out);
}

// `instance` must point to an object of C++ type `type`; nothing here can check it. An
// unregistered type is dumped as null.
Json DumpRecord(std::type_index type, const void* instance, const ContentLookup& content) {
  const TypeInfo* info = FindDataType(content.Types(), type);
  return info ? info->DumpFields(instance, content) : Json(nullptr);
}

// Turns each entry into a plan with its component type and operation already looked up, so a wrong
// name fails here and not when the signal fires. With a "component" the operation must belong to
// that type; without one it must be Show or Hide, which take no argument.
std::optional<std::string> CompileSignalList(const Json& json, CompileContext& context,
                                             std::vector<SignalBindingPlan>& out) {
  static const std::vector<std::string> kKeys = {"target", "component", "operation", "argument"};
  static const std::vector<std::string> kBuiltIns = {"Hide", "Show"};
  if (!json.is_array()) return context.Mismatch("list of bindings", json);
  out.clear();
  for (size_t i = 0; i < json.size(); ++i) {
    // Lives for one pass of the loop, so errors raised in the body are reported for entry i.
    CompileContext::FieldScope scope(context, i);
    const Json& entry = json[i];
    if (!entry.is_object()) {
      return context.Mismatch("a binding {\"target\", \"component\", \"operation\"}", entry);
    }
    // Unknown keys are errors because a misspelt optional key would otherwise be ignored:
    // "componnet" would make the entry look like a built-in operation.
    for (const auto& [key, value] : entry.items()) {
      if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end()) {
        return context.Fail("unknown key \"" + key + "\"" + KnownNames(key, kKeys));
      }
    }
    SignalBindingPlan plan;
    const auto target = entry.find("target");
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
    // Only a missing key selects the built-in operations; a "component" that is present but null
    // is a mismatch.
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
      // Compares addresses, which works because the registry keeps one TypeInfo per type at a
      // fixed place. It asks for exactly this type, where ComponentIs also accepts derived ones.
      requirement.accepts = [type](const TypeInfo& candidate) { return &candidate == type; };
      requirement.wanted = type->name;
    } else if (plan.operationName != "Show" && plan.operationName != "Hide") {
      return context.Fail("unknown built-in operation \"" + plan.operationName + "\"" +
                          KnownNames(plan.operationName, kBuiltIns) +
                          " (or name the \"component\" whose operation it is)");
    }

    const auto argument = entry.find("argument");
    // An "argument" of null counts as left out: it is fine for an operation without one and an
    // error for an operation that needs one.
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
      // Ends with this block, so an argument error is reported under ".argument" while the target
      // check below belongs to the entry as a whole.
      CompileContext::FieldScope argumentScope(context, ".argument");
      if (auto error = ArgumentFromJson(argumentKind, *argument, plan.argument)) {
        return context.Fail(*error);
      }
    }
    if (auto error = context.RequireObject(plan.target, std::move(requirement))) return error;
    out.push_back(std::move(plan));
  }
  return std::nullopt;
}

// Replaces the bindings from content with new ones. The names and the argument text are stored
// next to the action because DumpSignalList reads them back; the action itself cannot be turned
// into JSON.
void AssignSignalList(const std::vector<SignalBindingPlan>& plans, SignalList& target,
                      const ObjectResolver& resolver) {
  target.ClearBindings();
  for (const SignalBindingPlan& plan : plans) {
    SignalBinding binding;
    binding.target = plan.target;
    binding.component = plan.component ? plan.component->name : std::string();
    binding.operation = plan.operationName;
    binding.argument = ArgumentText(plan.argument);
    if (plan.component) {
      const Ref<Behaviour> component = resolver.FindComponent(plan.target, *plan.component);
      // Captures copies, so the plans may go away afterwards. The operation is a pointer into its
      // TypeInfo, so the registry must outlive the binding. If the component is gone when the
      // signal fires, the action does nothing.
      binding.action = [component, operation = plan.operation, argument = plan.argument] {
        if (Behaviour* receiver = component.Get()) operation->call(*receiver, argument);
      };
    } else {
      const Ref<SceneObject> object = resolver.Find(plan.target);
      // CompileSignalList lets only Show and Hide through without a component, so anything but
      // "Show" here means Hide.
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
    const OperationInfo* operation = type ? type->FindOperation(binding.operation) : nullptr;
    // The binding keeps its argument as text, and the operation's kind says how to turn it back
    // into JSON, so a number can come out as a number. If the type or operation is not found, text
    // that is not empty is written as a string.
    if (operation && operation->argument != ArgumentKind::kNone) {
      entry["argument"] = ArgumentTextToJson(operation->argument, binding.argument);
    } else if (!binding.argument.empty()) {
      entry["argument"] = binding.argument;
    }
    out.push_back(std::move(entry));
  }
  return out;
}

}  // namespace platform::codec_detail
