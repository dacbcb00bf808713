#pragma once
// CompileContext: the state of reading one content file. It knows where the reader is (file,
// object path, field path) for messages, the templates and assets values may name, and the
// file's objects that references may name; references are checked once the file is read.

#include "platform/content/type_info.h"
#include "platform/storage/json.h"

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ContentLookup;
class TreeOutline;
class TypeRegistry;

// What a referenced object must carry: a component that `accepts` takes (none: any object).
struct ObjectRequirement {
  std::function<bool(const TypeInfo& component)> accepts;
  std::string wanted;  // the component type, for "has no ..."
};

class CompileContext {
 public:
  // `file` is the path shown in messages ("content/scenes/Level1.json"). `outline` collects the
  // file's objects; nullptr where no object can be referred to (asset tables).
  CompileContext(std::string file, const ContentLookup& lookup, TreeOutline* outline);

  const std::string& File() const { return file_; }
  const ContentLookup& Lookup() const { return *lookup_; }
  const TypeRegistry& Types() const;
  TreeOutline* Outline() const { return outline_; }

  // The object (or asset) being read, e.g. "Board/Platform3".
  const std::string& ObjectPath() const { return objectPath_; }
  void SetObjectPath(std::string path) { objectPath_ = std::move(path); }

  // "content/templates/tower_3.json: Tower3/Top/Gun: Tower.GunRecoilCurve".
  std::string Where() const;
  // Where() followed by the problem.
  std::string Fail(std::string_view problem) const;
  // "...: expected <expected>, found <value>".
  std::string Mismatch(std::string_view expected, const Json& found) const;
  // The first key of the JSON object `json` that is not in `known`, as an error naming the
  // nearest known ones.
  std::optional<std::string> CheckKeys(const Json& json,
                                       const std::vector<std::string>& known) const;

  // Extends the field path (".Speed", "[2]") while it lives.
  class FieldScope {
   public:
    FieldScope(CompileContext& context, std::string_view part);
    // Appends "[index]".
    FieldScope(CompileContext& context, size_t index);
    ~FieldScope() { context_.fieldPath_.resize(mark_); }
    FieldScope(const FieldScope&) = delete;
    FieldScope& operator=(const FieldScope&) = delete;

   private:
    CompileContext& context_;
    size_t mark_;
  };

  // Reads a JSON object of `type`'s fields into setters, in the order written; `reserved` keys
  // belong to the caller and are skipped. Unknown fields are errors.
  std::optional<std::string> CompileFields(const TypeInfo& type, const Json& object,
                                           std::vector<FieldSetter>& out,
                                           std::initializer_list<std::string_view> reserved = {});

  // Runs `type`'s checks on `instance`, an instance of it; the first problem, located at the
  // field it names ("...: Levels.Lvls: needs at least one layout").
  std::optional<std::string> CheckValue(const TypeInfo& type, const void* instance) const;
  // Runs a component type's checks on a component made for the purpose and given `values` in
  // order; values that refer to objects of the file read as none.
  std::optional<std::string> CheckComponent(const TypeInfo& type,
                                            const std::vector<const FieldSetter*>& values) const;

  // Notes a reference to the object at `path` of this file, checked by CheckObjects.
  std::optional<std::string> RequireObject(const std::string& path, ObjectRequirement requirement);
  // Checks every noted reference against the outline; the first failure's message.
  std::optional<std::string> CheckObjects() const;

 private:
  struct PendingReference {
    std::string where;
    std::string path;
    ObjectRequirement requirement;
  };

  std::string file_;
  const ContentLookup* lookup_;
  TreeOutline* outline_;
  std::string objectPath_;
  std::string fieldPath_;
  std::vector<PendingReference> references_;
};

}  // namespace platform
