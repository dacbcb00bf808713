#pragma once
// SceneObject: a named node of the scene with a transform, children, an active flag, a physics
// layer and components. The scene owns it; hold it through Ref<SceneObject>.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class Scene;

enum class Space { kSelf, kWorld };

class SceneObject {
 public:
  SceneObject(const SceneObject&) = delete;
  SceneObject& operator=(const SceneObject&) = delete;
  ~SceneObject();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Scene& GetScene() const { return *scene_; }
  ObjectHandle Handle() const { return handle_; }
  // "Parent/Child/Grandchild" from the top level.
  std::string Path() const;

  // Transform, relative to the parent.
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 position) { localPosition_ = position; }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat rotation) { localRotation_ = glm::normalize(rotation); }
  Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { localRotation_ = QuatFromEuler(degrees); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 scale) { localScale_ = scale; }

  // Transform in the world, through the parent chain.
  Vec3 Position() const;
  void SetPosition(Vec3 position);
  Quat Rotation() const;
  void SetRotation(Quat rotation);
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
  // Product of the scales along the chain (exact without rotated non-uniform scales).
  Vec3 LossyScale() const;
  Mat4 LocalToWorld() const;
  Vec3 Forward() const { return Rotation() * kForward; }
  Vec3 Right() const { return Rotation() * kRight; }
  Vec3 Up() const { return Rotation() * kUp; }
  // A world point of this object's local space.
  Vec3 TransformPoint(Vec3 localPoint) const;

  // Turns the forward axis towards a world point, up as close to `up` as possible.
  void LookAt(Vec3 worldPoint, Vec3 up = kUp);
  // Rotates by Euler angles (degrees) about the object's own axes or the world's.
  void Rotate(Vec3 eulerDegrees, Space space = Space::kSelf);
  // Moves by `delta`, along the object's own axes or the world's.
  void Translate(Vec3 delta, Space space = Space::kSelf);
  // Moves the world position towards `target` by at most `maxDistance`.
  void MoveTowards(Vec3 target, float maxDistance);

  // Hierarchy. Children marked for destruction no longer count, from the Destroy call on.
  SceneObject* Parent() const { return parent_; }
  // Moves this object under `parent` (nullptr: the top level), keeping its world placement
  // unless `keepWorld` is false, and appends it to the parent's children.
  void SetParent(SceneObject* parent, bool keepWorld = true);
  void Detach() { SetParent(nullptr); }
  size_t ChildCount() const;
  // The index-th counted child; nullptr past the end.
  SceneObject* Child(size_t index) const;
  // The first counted child with that name; a path with '/' descends.
  SceneObject* FindChild(std::string_view pathOrName) const;
  std::vector<SceneObject*> Children() const;
  bool IsAncestorOf(const SceneObject* other) const;

  // The active flag. An inactive object hides itself and its subtree from the every-frame steps.
  bool ActiveSelf() const { return activeSelf_; }
  bool ActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Physics layer, 0 by default; 2 is ignored by touch rays.
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  // Marked for destruction by Scene::Destroy; the destruction takes effect at the end of the frame.
  bool Destroying() const { return destroying_; }

  // Components.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *component;
    AddComponent(std::move(component));
    return ref;
  }
  // The first component of type T on this object.
  template <class T>
  T* Get() const {
    for (const auto& component : components_) {
      if (auto* found = dynamic_cast<T*>(component.get())) return found;
    }
    return nullptr;
  }
  // The same, remembered until a component is added: for a type looked up on many objects every
  // frame, such as an interface that only some objects' components have. Each object remembers
  // the last type asked for, so two types asked for by turns on one object still cost a Get each.
  template <class T>
  T* GetCached() const {
    if (cachedType_ != &kCacheKey<T>) {
      cached_ = Get<T>();
      cachedType_ = &kCacheKey<T>;
    }
    return static_cast<T*>(cached_);
  }
  template <class T>
  std::vector<T*> GetAll() const {
    std::vector<T*> found;
    for (const auto& component : components_) {
      if (auto* match = dynamic_cast<T*>(component.get())) found.push_back(match);
    }
    return found;
  }
  // The first T on this object or its ancestors, nearest first.
  template <class T>
  T* GetInParent() const {
    for (const SceneObject* object = this; object; object = object->parent_) {
      if (auto* found = object->Get<T>()) return found;
    }
    return nullptr;
  }
  // The first T on this object or its counted descendants, depth first.
  template <class T>
  T* GetInChildren() const {
    if (auto* found = Get<T>()) return found;
    for (const auto* child : children_) {
      if (child->destroying_) continue;
      if (auto* found = child->GetInChildren<T>()) return found;
    }
    return nullptr;
  }
  const std::vector<std::unique_ptr<Behaviour>>& Components() const { return components_; }
  Behaviour& AddComponent(std::unique_ptr<Behaviour> component);

 private:
  SceneObject(Scene& scene, std::string name);
  void UpdateActiveInHierarchy(bool parentActive);
  void RemoveFromParent();

  Scene* scene_;
  std::string name_;
  ObjectHandle handle_;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1.0f, 0.0f, 0.0f, 0.0f};
  Vec3 localScale_{1.0f};
  SceneObject* parent_ = nullptr;
  std::vector<SceneObject*> children_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  int layer_ = 0;
  bool destroying_ = false;
  bool destroyed_ = false;  // destruction hooks have run; removed at the end of the pass
  std::vector<std::unique_ptr<Behaviour>> components_;
  // GetCached's last answer: the key of the type asked for (nullptr: none) and the component.
  template <class T>
  static constexpr char kCacheKey = 0;
  mutable const char* cachedType_ = nullptr;
  mutable void* cached_ = nullptr;
  friend class Scene;
};

template <class T>
T* Behaviour::Get() const {
  return object_->Get<T>();
}

}  // namespace platform
