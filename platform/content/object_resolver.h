#pragma once
// ObjectResolver: turns the object paths of one content file ("Board/Platform3") into the
// objects built from it, once the whole file is built. Paths start at the file's top-level
// objects: a template's root, a scene's top-level objects.

#include "platform/content/type_info.h"
#include "platform/core/scene_object.h"

#include <string>
#include <string_view>
#include <vector>

namespace platform {

class ObjectResolver {
 public:
  void AddRoot(SceneObject& root) { roots_.push_back(&root); }

  // The object at `path`, or nullptr, which is also recorded as a miss.
  SceneObject* Find(std::string_view path) const;
  // The first component of type T on the object at `path`, or nullptr (recorded as a miss).
  template <class T>
  T* FindComponent(std::string_view path) const {
    SceneObject* object = Find(path);
    T* component = object ? object->Get<T>() : nullptr;
    if (object && !component) misses_.emplace_back(path);
    return component;
  }

  // The first component of exactly the registered `type` on the object at `path`, or nullptr
  // (recorded as a miss).
  Behaviour* FindComponent(std::string_view path, const TypeInfo& type) const;

  // Paths that named nothing; empty when every reference resolved.
  const std::vector<std::string>& Misses() const { return misses_; }

 private:
  std::vector<SceneObject*> roots_;
  mutable std::vector<std::string> misses_;
};

}  // namespace platform
