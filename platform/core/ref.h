#pragma once
// Ref<T>: the one way to hold another scene object or component. It reads as none once its
// target's destruction has taken effect (at the end of the frame of the Destroy call).

#include <cstdint>
#include <type_traits>

namespace platform {

class SceneObject;
class Behaviour;

// A slot in the table of live scene objects, checked by generation.
struct ObjectHandle {
  uint32_t index = 0;  // 0 is none
  uint32_t generation = 0;
  bool operator==(const ObjectHandle&) const = default;
};

// The process-wide table of live scene objects behind every Ref.
class ObjectTable {
 public:
  static ObjectHandle Register(SceneObject* object);
  static void Release(ObjectHandle handle);
  static bool Alive(ObjectHandle handle);
};

ObjectHandle HandleOf(const SceneObject* object);
ObjectHandle HandleOf(const Behaviour* component);

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) handle_ = HandleOf(target);
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : handle_(other.handle_), target_(other.target_) {}

  // The target, or nullptr once it is destroyed.
  T* Get() const { return target_ && ObjectTable::Alive(handle_) ? target_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }

  // Two refs are equal when they lead to the same live target; every dead ref equals none.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return Get() == other.Get();
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  ObjectHandle handle_;
  T* target_ = nullptr;
  template <class U>
  friend class Ref;
};

}  // namespace platform
