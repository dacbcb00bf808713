/*
 * Resolves a component from a text name and calls one of its registered operations, with a lookup
 * that finds nothing and a call that fails both coming back as an error text.
 */
#include "app/runtime/operation_by_path.h"

#include "platform/content/operation_call.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

#include <typeindex>

namespace app {

platform::Behaviour* FindComponent(platform::Scene& scene, const platform::TypeRegistry& types,
                                   const std::string& target) {
  // The last colon splits the name, so an object path may hold colons itself: "Shop/Slot:2:Tile"
  // is type "Tile" on the object "Shop/Slot:2".
  const size_t colon = target.rfind(':');
  const std::string type = colon == std::string::npos ? target : target.substr(colon + 1);
  auto matches = [&](const platform::Behaviour& component) {
    // typeid on the reference gives the component's most derived type, so naming a base class does
    // not match its subclasses.
    return types.Label(std::type_index(typeid(component))) == type;
  };
  if (colon == std::string::npos) {
    for (platform::Behaviour* component : scene.FindAll<platform::Behaviour>()) {
      if (matches(*component)) return component;
    }
    return nullptr;
  }
  platform::SceneObject* object = scene.FindObject(target.substr(0, colon));
  if (!object) return nullptr;
  for (const auto& component : object->Components()) {
    if (matches(*component)) return component.get();
  }
  return nullptr;
}

std::optional<std::string> CallOperationAt(platform::Scene& scene,
                                           const platform::TypeRegistry& types,
                                           const std::string& target, const std::string& operation,
                                           const std::optional<std::string>& argument) {
  platform::Behaviour* component = FindComponent(scene, types, target);
  if (!component) return "no active component matches \"" + platform::log::Echo(target) + "\"";
  std::optional<std::string_view> text;
  if (argument) text = *argument;
  return platform::CallOperation(types, *component, operation, text);
}

}  // namespace app
