/*
 * Reads JSON objects into field setters, runs type rules on instances and words every problem with
 * its place in the file. Nested FieldScope objects lengthen and shorten fieldPath_, so Fail
 * reports the position at the moment it is called. CheckComponent replays finished setters on a
 * throwaway component and passes it to CheckValue. Object references follow a slower path:
 * RequireObject queues them during reading, and CheckObjects looks them up afterwards, when the
 * outline holds the file's objects.
 */
#include "platform/content/compile_context.h"

#include "platform/content/content_lookup.h"
#include "platform/content/nearest_names.h"
#include "platform/content/object_resolver.h"
#include "platform/content/tree_outline.h"
#include "platform/content/value_codec.h"
#include "platform/core/behaviour.h"

#include <algorithm>
#include <memory>

namespace platform {

CompileContext::CompileContext(std::string file, const ContentLookup& lookup, TreeOutline* outline)
    : file_(std::move(file)), lookup_(&lookup), outline_(outline) {}

const TypeRegistry& CompileContext::Types() const {
  return lookup_->Types();
}

std::string CompileContext::Where() const {
  std::string where = file_;
  // Empty parts are left out with their separator: file "a.json", no object path and field path
  // "render.fog" give "a.json: render.fog".
  for (const std::string* part : {&objectPath_, &fieldPath_}) {
    if (part->empty()) continue;
    where += ": ";
    where += *part;
  }
  return where;
}

std::string CompileContext::Fail(std::string_view problem) const {
  return Where() + ": " + std::string(problem);
}

std::optional<std::string> CompileContext::CheckKeys(const Json& json,
                                                     const std::vector<std::string>& known) const {
  for (const auto& [key, value] : json.items()) {
    if (std::find(known.begin(), known.end(), key) == known.end()) {
      return Fail("unknown key \"" + key + "\"" + KnownNames(key, known));
    }
  }
  return std::nullopt;
}

std::string CompileContext::Mismatch(std::string_view expected, const Json& found) const {
  return Fail("expected " + std::string(expected) + ", found " + DescribeJson(found));
}

CompileContext::FieldScope::FieldScope(CompileContext& context, std::string_view part)
    : context_(context), mark_(context.fieldPath_.size()) {
  // mark_ holds the length from before this append, and the destructor cuts back to it, so scopes
  // must end in the reverse order of their creation. "Tower.Speed" is 11 long, "[2]" makes it 14,
  // and leaving restores 11.
  context_.fieldPath_ += part;
}

CompileContext::FieldScope::FieldScope(CompileContext& context, size_t index)
    : context_(context), mark_(context.fieldPath_.size()) {
  context_.fieldPath_ += '[';
  context_.fieldPath_ += std::to_string(index);
  context_.fieldPath_ += ']';
}

std::optional<std::string> CompileContext::CompileFields(
    const TypeInfo& type, const Json& object, std::vector<FieldSetter>& out,
    std::initializer_list<std::string_view> reserved) {
  if (!object.is_object()) {
    return Mismatch("an object of " + type.name + " fields", object);
  }
  // Taken before the loop opens a scope. The type name is written at the outermost level alone:
  // key "Gun" of Tower gives "Tower.Gun", and a nested "Speed" then adds ".Speed".
  const bool top = fieldPath_.empty();
  for (const auto& [key, value] : object.items()) {
    if (std::find(reserved.begin(), reserved.end(), key) != reserved.end()) continue;
    // Opened before the lookup, so the "unknown field" message needs no key of its own: Where()
    // already ends with it.
    FieldScope scope(*this, top ? type.name + "." + key : "." + key);
    const FieldInfo* field = type.FindField(key);
    if (!field) return Fail("unknown field" + KnownNames(key, type.FieldNames()));
    FieldSetter setter;
    if (auto error = CompileField(*field, value, *this, setter)) return error;
    out.push_back(std::move(setter));
  }
  return std::nullopt;
}

std::optional<std::string> CompileContext::CheckValue(const TypeInfo& type,
                                                      const void* instance) const {
  for (const ValueCheck& rule : type.checks) {
    // The problem text starts with the field's name, so type name and dot complete the path.
    if (auto problem = rule.check(instance)) return Fail(type.name + "." + *problem);
  }
  return std::nullopt;
}

std::optional<std::string> CompileContext::CheckComponent(
    const TypeInfo& type, const std::vector<const FieldSetter*>& values) const {
  if (type.checks.empty()) return std::nullopt;
  const std::unique_ptr<Behaviour> probe = type.createComponent();
  // Setters and checks take an untyped pointer, so they get the address componentInstance returns,
  // not the Behaviour pointer.
  void* instance = type.componentInstance(*probe);
  const ObjectResolver noObjects;
  for (const FieldSetter* value : values)
    value->assign(instance, noObjects);
  return CheckValue(type, instance);
}

std::optional<std::string> CompileContext::RequireObject(const std::string& path,
                                                         ObjectRequirement requirement) {
  // Refusing here keeps references_ empty when there is no outline, which is why CheckObjects can
  // use outline_ without testing it.
  if (!outline_) return Fail("objects can be referred to only in scenes and templates");
  if (path.empty()) return Fail("empty object path; write null for none");
  // Where() is stored as text now, because both paths will have moved on when CheckObjects runs.
  references_.push_back({Where(), path, std::move(requirement)});
  return std::nullopt;
}

std::optional<std::string> CompileContext::CheckObjects() const {
  for (const PendingReference& reference : references_) {
    const auto fail = [&](const std::string& problem) { return reference.where + ": " + problem; };
    const TreeOutline::Entry* entry = outline_->Find(reference.path);
    if (!entry) {
      return fail("no object \"" + reference.path + "\" in this file" +
                  KnownNames(reference.path, outline_->Paths()));
    }
    // A path shared by several objects cannot pick one of them, so it is refused even if a single
    // one would fit.
    if (entry->count > 1) {
      return fail("\"" + reference.path + "\" names " + std::to_string(entry->count) +
                  " objects; give them distinct names");
    }
    // An empty function means that the object's existence is enough.
    const auto& accepts = reference.requirement.accepts;
    if (!accepts) continue;
    const bool found = std::any_of(entry->components.begin(), entry->components.end(),
                                   [&](const TypeInfo* component) { return accepts(*component); });
    if (found) continue;
    std::string has;
    for (const TypeInfo* component : entry->components) {
      has += has.empty() ? "" : ", ";
      has += component->name;
    }
    return fail("object \"" + reference.path + "\" has no " + reference.requirement.wanted +
                (has.empty() ? "; it has no components" : "; it has " + has));
  }
  return std::nullopt;
}

}  // namespace platform
