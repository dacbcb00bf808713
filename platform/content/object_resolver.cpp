/*
 * Resolves a path by matching its first part against the names of the added roots and following
 * the rest with FindChild, collecting failed paths so they can be reported together.
 */
#include "platform/content/object_resolver.h"

namespace platform {

SceneObject* ObjectResolver::Find(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (SceneObject* root : roots_) {
    if (root->Destroying() || root->Name() != head) continue;
    SceneObject* found =
        slash == std::string_view::npos ? root : root->FindChild(path.substr(slash + 1));
    // Only the first matching root that is not being destroyed is searched, even if a later one
    // has the same name.
    if (!found) break;
    return found;
  }
  misses_.emplace_back(path);
  return nullptr;
}

Behaviour* ObjectResolver::FindComponent(std::string_view path, const TypeInfo& type) const {
  SceneObject* object = Find(path);
  Behaviour* component = object ? FindComponentOfType(*object, type) : nullptr;
  // Find has already recorded a missing object, so a miss is added here only when the object
  // exists without the component.
  if (object && !component) misses_.emplace_back(path);
  return component;
}

}  // namespace platform
