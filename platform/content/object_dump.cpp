/*
 * Writes live objects as JSON by walking down from the scene to its top-level objects, their
 * components and their children. DumpObject calls itself for each child, so the JSON nests as the
 * objects do. The ContentLookup passed along supplies the registered types and is handed to every
 * value written.
 */
#include "platform/content/object_dump.h"

#include "platform/content/content_lookup.h"
#include "platform/content/type_registry.h"
#include "platform/content/value_codec.h"
#include "platform/core/behaviour.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

namespace platform {

Json DumpComponent(const Behaviour& component, const ContentLookup& content) {
  Json out = Json::object();
  // typeid of a reference gives the component's run-time type, not Behaviour.
  const TypeInfo* type = content.Types().Find(typeid(component));
  if (!type) {
    out["type"] = DemangledName(typeid(component));
    return out;
  }
  out["type"] = type->name;
  // Left out when true, because a component plan starts out enabled.
  if (!component.Enabled()) out["enabled"] = false;
  // Fields are read through an untyped pointer, so the type itself converts the component; the
  // address of the Behaviour base may differ from it.
  const void* instance = type->constComponentInstance(component);
  for (const FieldInfo& field : type->fields)
    out[field.name] = DumpField(field, instance, content);
  return out;
}

Json DumpObject(const SceneObject& object, const ContentLookup& content) {
  Json out = Json::object();
  out["name"] = object.Name();
  // The transform is the local one, relative to the parent, as "position" is in a nested object.
  out["position"] = DumpValue(object.LocalPosition(), content);
  out["rotation"] = DumpValue(object.LocalEulerAngles(), content);
  out["scale"] = DumpValue(object.LocalScale(), content);
  out["layer"] = object.Layer();
  out["active"] = object.ActiveSelf();
  Json components = Json::array();
  for (const auto& component : object.Components())
    components.push_back(DumpComponent(*component, content));
  out["components"] = std::move(components);
  Json children = Json::array();
  for (const SceneObject* child : object.Children())
    children.push_back(DumpObject(*child, content));
  out["children"] = std::move(children);
  return out;
}

Json DumpScene(const Scene& scene, const ContentLookup& content) {
  Json out = Json::object();
  out["name"] = scene.Name();
  Json objects = Json::array();
  for (const SceneObject* root : scene.RootObjects())
    objects.push_back(DumpObject(*root, content));
  out["objects"] = std::move(objects);
  return out;
}

}  // namespace platform
