/*
 * Builds live objects from checked plans, and can list the field values such a build would write
 * without building anything. BuildObject recurses over plain objects and leaves an instance's tree
 * to its template, then lays the name, transform and overrides over the result. Field values pass
 * through the BuildPass, which holds back those that refer to objects. Finish must therefore run
 * after all objects are built and the roots have been added.
 */
#include "platform/content/object_plan.h"

#include "platform/content/content_template.h"
#include "platform/core/behaviour.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace platform {

namespace {

void ApplyTransform(const ObjectPlan& plan, SceneObject& object) {
  if (plan.position) object.SetLocalPosition(*plan.position);
  if (plan.eulerDegrees) object.SetLocalEulerAngles(*plan.eulerDegrees);
  if (plan.scale) object.SetLocalScale(*plan.scale);
  if (plan.layer) object.SetLayer(*plan.layer);
  if (plan.active) object.SetActive(*plan.active);
}

// Works on the finished tree of the instance. An override whose object or component is not found
// is logged and skipped, and the others still apply.
void ApplyOverrides(const ObjectPlan& plan, SceneObject& root, BuildPass& pass) {
  for (const OverridePlan& overridePlan : plan.overrides) {
    SceneObject* target = overridePlan.path.empty() ? &root : root.FindChild(overridePlan.path);
    Behaviour* component = target ? FindComponentOfType(*target, *overridePlan.type) : nullptr;
    if (!component) {
      log::Error("template {}: override of {} on \"{}\" found nothing", root.Name(),
                 overridePlan.type->name, overridePlan.path);
      continue;
    }
    void* instance = overridePlan.type->componentInstance(*component);
    for (const FieldSetter& setter : overridePlan.fields)
      pass.Apply(setter, instance);
  }
}

}  // namespace

void BuildPass::Apply(const FieldSetter& setter, void* instance) {
  if (setter.usesObjects) {
    // Only the two pointers are kept, so the plan and the component must both stay alive until
    // Finish.
    waiting_.emplace_back(&setter, instance);
  } else {
    setter.assign(instance, resolver_);
  }
}

std::optional<std::string> BuildPass::Finish() {
  for (const auto& [setter, instance] : waiting_)
    setter->assign(instance, resolver_);
  // Clearing keeps a second call from writing the values again. The misses stay in the resolver,
  // so such a call would still report them.
  waiting_.clear();
  if (resolver_.Misses().empty()) return std::nullopt;
  std::string message = "references found nothing:";
  for (const std::string& path : resolver_.Misses())
    message += " \"" + path + "\"";
  return message;
}

// Follows the plans the way a build does, so for a field set twice the later entry in `out` is the
// value that stays.
bool CollectFieldValues(const ObjectPlan& plan, std::string_view path, const TypeInfo& type,
                        std::vector<const FieldSetter*>& out) {
  if (plan.instanceOf) {
    // The instance's root is the template's root, so the path carries over unchanged. Nested
    // instances put the innermost template's values first.
    if (!CollectFieldValues(plan.instanceOf->Plan(), path, type, out)) return false;
    for (const OverridePlan& overridePlan : plan.overrides) {
      if (overridePlan.path != path || overridePlan.type != &type) continue;
      for (const FieldSetter& setter : overridePlan.fields)
        out.push_back(&setter);
    }
    return true;
  }
  if (path.empty()) {
    for (const ComponentPlan& component : plan.components) {
      if (component.type != &type) continue;
      for (const FieldSetter& setter : component.fields)
        out.push_back(&setter);
      // Stops at the first component of the type; values of a second one of the same type are not
      // mixed in.
      return true;
    }
    return false;
  }
  const size_t slash = path.find('/');
  const std::string_view name = path.substr(0, slash);
  // "Board/Platform3" splits into "Board" and "Platform3". Without a slash the whole path is the
  // name and the rest is empty, which ends the walk at that child.
  const std::string_view rest = slash == std::string_view::npos ? "" : path.substr(slash + 1);
  for (const ObjectPlan& child : plan.children) {
    // The first child of that name decides the result; later children with the same name are not
    // tried.
    if (child.name == name) return CollectFieldValues(child, rest, type, out);
  }
  return false;
}

SceneObject& BuildObject(const ObjectPlan& plan, Scene& scene, SceneObject* parent,
                         BuildPass& pass) {
  if (plan.instanceOf) {
    SceneObject& root = plan.instanceOf->BuildTree(scene, parent);
    root.SetName(plan.name);
    ApplyTransform(plan, root);
    ApplyOverrides(plan, root, pass);
    return root;
  }
  SceneObject& object = scene.CreateObject(plan.name, parent);
  ApplyTransform(plan, object);
  for (const ComponentPlan& componentPlan : plan.components) {
    std::unique_ptr<Behaviour> component = componentPlan.type->createComponent();
    if (!componentPlan.enabled) component->SetEnabled(false);
    void* instance = componentPlan.type->componentInstance(*component);
    for (const FieldSetter& setter : componentPlan.fields)
      pass.Apply(setter, instance);
    // Moving the unique_ptr leaves the component at its address, so instance pointers waiting in
    // the pass stay valid.
    object.AddComponent(std::move(component));
  }
  for (const ObjectPlan& child : plan.children)
    BuildObject(child, scene, &object, pass);
  return object;
}

}  // namespace platform
