/*
 * Turns the JSON objects of a content file into ObjectPlan trees, depth first, stopping at the
 * first error; an error travels up as a string, and an empty optional means success. Compile is
 * both the entry point and the recursion step: it picks the plain or the instance reader, and the
 * children of a plain object come back through it. The steps share the CompileContext, whose
 * object path and field scopes say where a message belongs and whose outline gathers the objects
 * read, so the context must have an outline. After an error the plan may be half filled and is not
 * to be built.
 */
#include "platform/content/object_compiler.h"

#include "platform/content/content_name.h"
#include "platform/content/content_template.h"
#include "platform/content/nearest_names.h"
#include "platform/content/tree_outline.h"
#include "platform/content/type_registry.h"
#include "platform/content/value_codec.h"

#include <algorithm>

namespace platform {

namespace {

const std::vector<std::string> kObjectKeys = {"name",  "position", "rotation",   "scale",
                                              "layer", "active",   "components", "children"};
// An instance has no "components" or "children" of its own: its tree comes from the template, and
// "overrides" changes values in it.
const std::vector<std::string> kInstanceKeys = {"template", "name",  "position", "rotation",
                                                "scale",    "layer", "active",   "overrides"};

// Top-level objects get no leading slash: "" and "Board" give "Board", then "Board" and
// "Platform3" give "Board/Platform3".
std::string ChildPath(const std::string& parentPath, const std::string& name) {
  return parentPath.empty() ? name : parentPath + "/" + name;
}

// Where an object without a usable name sits: "objects[2]", "Board/children[0]".
std::string IndexPath(const std::string& parentPath, size_t index) {
  std::string path = parentPath.empty() ? "objects" : parentPath + "/children";
  path += '[';
  path += std::to_string(index);
  path += ']';
  return path;
}

// Go by the returned error, not by `out`: a name registered as another kind of type fails here but
// still leaves `out` non-null.
std::optional<std::string> FindComponentType(const std::string& typeName,
                                             const CompileContext& context, const TypeInfo*& out) {
  const TypeRegistry& registry = context.Types();
  out = registry.Find(typeName);
  if (out && out->kind == TypeKind::kComponent) return std::nullopt;
  return context.Fail("unknown component type \"" + typeName + "\"" +
                      KnownNames(typeName, registry.Names(TypeKind::kComponent)));
}

// A missing key leaves `out` empty, which the plan reads as "keep the value of the new object or
// of the template's root". A key that is present must hold a usable value, and `out` is written
// only once that value has compiled.
template <class T>
std::optional<std::string> CompileOptional(const Json& json, const char* key,
                                           CompileContext& context, std::optional<T>& out) {
  const auto found = json.find(key);
  if (found == json.end()) return std::nullopt;
  CompileContext::FieldScope scope(context, key);
  T value{};
  if (auto error = CompilePlainValue(*found, context, value)) return error;
  out = value;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> ObjectCompiler::Compile(const Json& json, const std::string& parentPath,
                                                   size_t index, ObjectPlan& out,
                                                   const std::string& defaultName) {
  // Copied because reading this object moves the context's path, and so do its children. It is put
  // back on success and on failure alike, so the caller's next message names the right object.
  const std::string outerPath = context_.ObjectPath();
  // On a value that is not an object, find gives end(), so a stray number in the list is located
  // by its index before the check below refuses it.
  const auto written = json.find("name");
  const bool named = written != json.end() && written->is_string();
  // Provisional, so that errors found before the name is checked have a place. A template root
  // without a name starts as "objects[0]" at index 0, and CompilePlain then replaces that with the
  // default name.
  context_.SetObjectPath(named ? ChildPath(parentPath, written->get<std::string>())
                               : IndexPath(parentPath, index));
  std::optional<std::string> error;
  if (!json.is_object()) {
    error = context_.Mismatch("an object", json);
  } else if (json.contains("template")) {
    // `defaultName` is not handed on: an instance without a name takes that of its template's
    // root.
    error = CompileInstance(json, parentPath, out);
  } else {
    error = CompilePlain(json, parentPath, defaultName, out);
  }
  context_.SetObjectPath(outerPath);
  return error;
}

std::optional<std::string> ObjectCompiler::CompilePlain(const Json& json,
                                                        const std::string& parentPath,
                                                        const std::string& defaultName,
                                                        ObjectPlan& out) {
  if (auto error = context_.CheckKeys(json, kObjectKeys)) return error;
  if (auto error = CompileName(json, defaultName, out.name)) return error;
  const std::string path = ChildPath(parentPath, out.name);
  context_.SetObjectPath(path);
  if (auto error = CompileTransform(json, out)) return error;
  if (auto error = CompileComponents(json, out)) return error;
  // The outline needs the component types, so the object is added after its components are read,
  // yet before its children, which puts a parent ahead of its subtree. The types keep the order of
  // the components, repeats included.
  std::vector<const TypeInfo*> types;
  for (const ComponentPlan& component : out.components)
    types.push_back(component.type);
  context_.Outline()->Add(path, std::move(types));
  return CompileChildren(json, path, out);
}

// A written name wins over the default, and an empty one is an error even when there is a default.
// Two siblings may share a name; that is refused only where an override has to pick one of them.
std::optional<std::string> ObjectCompiler::CompileName(const Json& json,
                                                       const std::string& defaultName,
                                                       std::string& out) {
  const auto found = json.find("name");
  if (found == json.end()) {
    if (defaultName.empty()) return context_.Fail("an object needs a \"name\"");
    out = defaultName;
    return std::nullopt;
  }
  if (!found->is_string()) return context_.Mismatch("a name", *found);
  const std::string name = found->get<std::string>();
  if (name.empty()) return context_.Fail("an object's name cannot be empty");
  // The slash separates the steps of an object path, so an object called "a/b" could not be told
  // from a child "b" of "a".
  if (name.find('/') != std::string::npos) {
    return context_.Fail("name \"" + name + "\" cannot contain '/'");
  }
  out = name;
  return std::nullopt;
}

// Plain objects and instances share this. Each key stands alone: with only "scale" given, the
// other four values stay unset in the plan.
std::optional<std::string> ObjectCompiler::CompileTransform(const Json& json, ObjectPlan& out) {
  if (auto error = CompileOptional(json, "position", context_, out.position)) return error;
  if (auto error = CompileOptional(json, "rotation", context_, out.eulerDegrees)) return error;
  if (auto error = CompileOptional(json, "scale", context_, out.scale)) return error;
  if (auto error = CompileOptional(json, "layer", context_, out.layer)) return error;
  if (auto error = CompileOptional(json, "active", context_, out.active)) return error;
  return std::nullopt;
}

std::optional<std::string> ObjectCompiler::CompileComponents(const Json& json, ObjectPlan& out) {
  const auto found = json.find("components");
  if (found == json.end()) return std::nullopt;
  if (!found->is_array()) {
    CompileContext::FieldScope scope(context_, "components");
    return context_.Mismatch("a list of components", *found);
  }
  for (size_t i = 0; i < found->size(); ++i) {
    const Json& entry = (*found)[i];
    // Declared outside the block because the two scopes must end with it: until the type is known
    // an entry is located by its index in "components", afterwards by its type name.
    std::string typeName;
    {
      CompileContext::FieldScope list(context_, "components");
      CompileContext::FieldScope scope(context_, i);
      if (!entry.is_object()) return context_.Mismatch("a component {\"type\": ...}", entry);
      const auto type = entry.find("type");
      if (type == entry.end() || !type->is_string()) {
        return context_.Fail("a component needs a \"type\"");
      }
      typeName = type->get<std::string>();
    }
    ComponentPlan plan;
    if (auto error = FindComponentType(typeName, context_, plan.type)) return error;
    if (const auto enabled = entry.find("enabled"); enabled != entry.end()) {
      CompileContext::FieldScope scope(context_, typeName + ".enabled");
      if (auto error = CompilePlainValue(*enabled, context_, plan.enabled)) return error;
    }
    // "type" and "enabled" sit among the fields in the JSON but were read above, so they are named
    // here as keys that are not fields.
    if (auto error = context_.CompileFields(*plan.type, entry, plan.fields, {"type", "enabled"})) {
      return error;
    }
    // Pointers into plan.fields, taken only now that the list is complete, since adding a setter
    // could move the earlier ones. CheckComponent takes pointers because an override's values come
    // from several plans.
    std::vector<const FieldSetter*> values;
    for (const FieldSetter& setter : plan.fields)
      values.push_back(&setter);
    if (auto error = context_.CheckComponent(*plan.type, values)) return error;
    out.components.push_back(std::move(plan));
  }
  return std::nullopt;
}

std::optional<std::string> ObjectCompiler::CompileChildren(const Json& json,
                                                           const std::string& path,
                                                           ObjectPlan& out) {
  const auto found = json.find("children");
  if (found == json.end()) return std::nullopt;
  if (!found->is_array()) {
    CompileContext::FieldScope scope(context_, "children");
    return context_.Mismatch("a list of objects", *found);
  }
  // One slot per entry, so plans keep the order of the file.
  out.children.resize(found->size());
  for (size_t i = 0; i < found->size(); ++i) {
    // No default name is passed, so a plain child must give its own. The index serves messages
    // only, as in "Board/children[0]".
    if (auto error = Compile((*found)[i], path, i, out.children[i])) return error;
  }
  return std::nullopt;
}

// Compile comes here only when "template" is present, which at() relies on. The template has to be
// fetched before the name, the outline and the overrides, as all three draw on it.
std::optional<std::string> ObjectCompiler::CompileInstance(const Json& json,
                                                           const std::string& parentPath,
                                                           ObjectPlan& out) {
  if (auto error = context_.CheckKeys(json, kInstanceKeys)) return error;
  const Json& templateName = json.at("template");
  if (!templateName.is_string()) {
    CompileContext::FieldScope scope(context_, "template");
    return context_.Mismatch("a template name", templateName);
  }
  const std::string name = templateName.get<std::string>();
  // Tested before Require, so a name that leads out of content/ is never looked up.
  if (auto error = CheckContentName("template", name)) return context_.Fail(*error);
  std::string error;
  const ContentTemplate* objectTemplate = templates_.Require(name, context_, error);
  // Returned as it stands, without Fail: the message already carries its location, which may lie
  // in the template's own file.
  if (!objectTemplate) return error;

  // An instance under "Board" that gives no name, of a template whose root is "Tower", becomes
  // "Board/Tower".
  if (auto nameError = CompileName(json, objectTemplate->Plan().name, out.name)) {
    return nameError;
  }
  const std::string path = ChildPath(parentPath, out.name);
  context_.SetObjectPath(path);
  out.instanceOf = objectTemplate;
  if (auto transformError = CompileTransform(json, out)) return transformError;
  // Lists the template's objects under the instance, so "Gun" in the template counts as
  // "Board/Tower/Gun" in this file.
  context_.Outline()->AddBelow(path, objectTemplate->Outline());
  if (const auto overrides = json.find("overrides"); overrides != json.end()) {
    return CompileOverrides(*overrides, path, out);
  }
  return std::nullopt;
}

// Needs out.instanceOf to be set. Keys are paths relative to the template's root, with "" for the
// root itself, and are looked up in the template's outline, not in this file's.
std::optional<std::string> ObjectCompiler::CompileOverrides(const Json& json,
                                                            const std::string& path,
                                                            ObjectPlan& out) {
  const ContentTemplate& objectTemplate = *out.instanceOf;
  const TreeOutline& outline = objectTemplate.Outline();
  if (!json.is_object()) {
    CompileContext::FieldScope scope(context_, "overrides");
    return context_.Mismatch("an object {\"Child/Path\": {\"Component\": {fields}}}", json);
  }
  for (const auto& [relative, components] : json.items()) {
    // The previous round left the path at an inner object, while an unknown or ambiguous key is an
    // error of the instance itself.
    context_.SetObjectPath(path);
    const TreeOutline::Entry* entry = outline.Find(relative);
    if (!entry) {
      std::vector<std::string> paths = outline.Paths();
      // The root's path is empty and would show up as a blank suggestion.
      std::erase(paths, std::string());
      return context_.Fail("overrides: no object \"" + relative + "\" in template " +
                           objectTemplate.Name() + KnownNames(relative, paths));
    }
    // Siblings with equal names share one path: two objects "Gun" below the root give a count of
    // 2, and the override could not tell which is meant.
    if (entry->count > 1) {
      return context_.Fail("overrides: \"" + relative + "\" names " + std::to_string(entry->count) +
                           " objects of template " + objectTemplate.Name());
    }
    context_.SetObjectPath(relative.empty() ? path : ChildPath(path, relative));
    if (!components.is_object()) {
      return context_.Mismatch("an object {\"Component\": {fields}}", components);
    }
    for (const auto& [typeName, fields] : components.items()) {
      OverridePlan plan;
      plan.path = relative;
      if (auto error = FindComponentType(typeName, context_, plan.type)) return error;
      const auto& present = entry->components;
      // Compares TypeInfo pointers, so the component must be of exactly this type; one derived
      // from it does not count.
      if (std::find(present.begin(), present.end(), plan.type) == present.end()) {
        std::string has;
        for (const TypeInfo* component : present)
          has += (has.empty() ? "" : ", ") + component->name;
        return context_.Fail("this object of template " + objectTemplate.Name() + " has no " +
                             typeName +
                             (has.empty() ? "; it has no components" : "; it has " + has));
      }
      // No extra keys here: the type is already the key of this entry.
      if (auto error = context_.CompileFields(*plan.type, fields, plan.fields)) return error;
      // The component as the instance will hold it: the template's values, then these.
      std::vector<const FieldSetter*> values;
      CollectFieldValues(objectTemplate.Plan(), relative, *plan.type, values);
      // Added last, so the override's value follows the template's: a template setting A and B
      // with an override of B gives A, B, B.
      for (const FieldSetter& setter : plan.fields)
        values.push_back(&setter);
      if (auto error = context_.CheckComponent(*plan.type, values)) return error;
      out.overrides.push_back(std::move(plan));
    }
  }
  // Back to the instance after the last inner object. The early returns above skip this and leave
  // it to Compile.
  context_.SetObjectPath(path);
  return std::nullopt;
}

}  // namespace platform
