#pragma once
// Object plans: object trees read from content and checked once, then built as often as needed.
// A plan builds objects the way code does (CreateObject, AddComponent) with every field set
// before the creation hooks run: the caller holds a creation batch.

#include "platform/content/object_resolver.h"
#include "platform/content/type_info.h"
#include "platform/core/math.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class ContentTemplate;
class Scene;
class SceneObject;

struct ComponentPlan {
  const TypeInfo* type = nullptr;
  bool enabled = true;
  std::vector<FieldSetter> fields;
};

// Field values set on a component of an instantiated template.
struct OverridePlan {
  std::string path;  // relative to the instance's root; empty for the root itself
  const TypeInfo* type = nullptr;
  std::vector<FieldSetter> fields;
};

struct ObjectPlan {
  std::string name;
  // Set for an instance of a template: the tree comes from the template, then the name, the
  // transform values given and the overrides apply.
  const ContentTemplate* instanceOf = nullptr;
  // Values left out keep those of a new object (or of the template's root).
  std::optional<Vec3> position;
  std::optional<Vec3> eulerDegrees;
  std::optional<Vec3> scale;
  std::optional<int> layer;
  std::optional<bool> active;
  std::vector<ComponentPlan> components;
  std::vector<ObjectPlan> children;
  std::vector<OverridePlan> overrides;
};

// The objects of one file being built. Field values that refer to objects wait until the
// whole file exists.
class BuildPass {
 public:
  void AddRoot(SceneObject& root) { resolver_.AddRoot(root); }
  // Writes a field value into an instance now, or once the file is built.
  void Apply(const FieldSetter& setter, void* instance);
  // Writes the waiting values. Returns an error when a reference found nothing, which checked
  // content never gives.
  std::optional<std::string> Finish();

 private:
  ObjectResolver resolver_;
  std::vector<std::pair<const FieldSetter*, void*>> waiting_;
};

// The field values that building `plan` writes into the first component of exactly `type` on the
// object at `path` (relative to the plan's object, "" for itself), in the order they are written:
// a template's own values first, then the overrides of its instances. False when there is no
// such component.
bool CollectFieldValues(const ObjectPlan& plan, std::string_view path, const TypeInfo& type,
                        std::vector<const FieldSetter*>& out);

// Builds `plan` under `parent` (nullptr: the top level) and returns its object.
SceneObject& BuildObject(const ObjectPlan& plan, Scene& scene, SceneObject* parent,
                         BuildPass& pass);

}  // namespace platform
