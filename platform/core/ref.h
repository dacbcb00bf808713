#pragma once
// Ref<T>: the one way to hold another scene object or component. It reads as none once its
// target's destruction has taken effect (at the end of the frame of the Destroy call), and it
// never leads into another scene: its handle names the scene's table it was made in.

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace platform {

class SceneObject;
class Behaviour;

// A slot of one scene's object table: the slot's index, the table's world id and the slot's
// generation at registration. A handle whose world has gone, or whose slot has been released
// since, resolves to nothing.
struct ObjectHandle {
  uint32_t index : 24 = 0;  // up to 16,777,216 objects alive in one scene
  uint32_t world : 8 = 0;   // 0: none
  uint32_t generation = 0;
  bool operator==(const ObjectHandle&) const = default;
};

namespace ref_detail {
struct Slot {
  SceneObject* object = nullptr;
  // The generation of the object in the slot, or while it is free of the next one; 0 once the
  // slot's generations are spent and it is never used again.
  uint32_t generation = 0;
};
// A live table's slots as Refs read them; an empty view for a world id not in use.
struct WorldView {
  const Slot* slots = nullptr;
  uint32_t count = 0;
};
// Live tables by world id; 0 is never used. A fixed array, so a Ref resolves without a call.
inline constexpr uint32_t kWorldIds = 256;
extern WorldView worlds[kWorldIds];

// Stops the process: a Ref to `type` was dereferenced with no live target.
[[noreturn]] void DereferencedNone(const std::type_info& type, bool destroyed);
}  // namespace ref_detail

// A scene's table of live objects, behind every Ref to them. Each table takes a world id of its
// own while it lives; a world id taken again later hands out generations past every one its
// earlier tables handed out, so a handle outliving its table never matches a later object.
class ObjectTable {
 public:
  ObjectTable();
  ~ObjectTable();
  ObjectTable(const ObjectTable&) = delete;
  ObjectTable& operator=(const ObjectTable&) = delete;

  ObjectHandle Register(SceneObject* object);
  // Frees the handle's slot; every handle to it reads as released from now on.
  void Release(ObjectHandle handle);
  // The object, if the handle is one of this table's and its slot still holds it.
  SceneObject* Find(ObjectHandle handle) const;

  // Whether the handle's slot, in whichever table made it, still holds its object.
  static bool Alive(ObjectHandle handle) {
    const ref_detail::WorldView& view = ref_detail::worlds[handle.world];
    return handle.index < view.count && view.slots[handle.index].generation == handle.generation;
  }

 private:
  uint32_t world_ = 0;
  std::vector<ref_detail::Slot> slots_;
  std::vector<uint32_t> freeSlots_;
  // The first generation a new slot takes, and the highest handed out so far.
  uint32_t firstGeneration_ = 1;
  uint32_t highestGeneration_ = 0;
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

  // The target, or nullptr once it is destroyed: the way to test a Ref.
  T* Get() const { return target_ && ObjectTable::Alive(handle_) ? target_ : nullptr; }
  explicit operator bool() const { return Get() != nullptr; }
  // The target, which must be alive: test the Ref first where it may not be. Debug builds stop
  // with a message on a Ref that is none.
  T* operator->() const { return Live(); }
  T& operator*() const { return *Live(); }

  // Two refs are equal when they lead to the same live target; every dead ref equals none.
  template <class U>
  bool operator==(const Ref<U>& other) const {
    return Get() == other.Get();
  }
  bool operator==(std::nullptr_t) const { return Get() == nullptr; }
  bool operator==(const T* other) const { return Get() == other; }

 private:
  T* Live() const {
    T* target = Get();
#ifndef NDEBUG
    if (!target) ref_detail::DereferencedNone(typeid(T), target_ != nullptr);
#endif
    return target;
  }

  ObjectHandle handle_;
  T* target_ = nullptr;
  template <class U>
  friend class Ref;
};

}  // namespace platform
