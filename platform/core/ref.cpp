#include "platform/core/ref.h"

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <memory>
#include <mutex>

namespace platform {

namespace ref_detail {
WorldView worlds[kWorldIds];
}  // namespace ref_detail

namespace {

constexpr uint32_t kMaxIndex = (1u << 24) - 1;
constexpr uint32_t kLastGeneration = std::numeric_limits<uint32_t>::max();

// What outlives the tables of a world id: whether one holds it now, and the first generation
// the next one hands out (0 once they are spent, which retires the id).
struct WorldRecord {
  bool inUse = false;
  uint32_t nextGeneration = 1;
};

// Scenes of different engines may come and go on different threads; taking and giving back a
// world id is the only step that touches another table's state.
std::mutex worldsMutex;
WorldRecord records[ref_detail::kWorldIds];

[[noreturn]] void Fail(const char* message) {
  std::fprintf(stderr, "ObjectTable: %s\n", message);
  std::abort();
}

}  // namespace

namespace ref_detail {

void DereferencedNone(const std::type_info& type, bool destroyed) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::fprintf(stderr,
               "Ref<%s>: dereferenced %s; test it with `if (ref)` or ref.Get() where its target "
               "may be gone\n",
               status == 0 && name ? name.get() : type.name(),
               destroyed ? "after its target was destroyed" : "while it refers to nothing");
  std::abort();
}

}  // namespace ref_detail

ObjectTable::ObjectTable() {
  std::lock_guard lock(worldsMutex);
  for (uint32_t id = 1; id < ref_detail::kWorldIds; ++id) {
    WorldRecord& record = records[id];
    if (record.inUse || record.nextGeneration == 0) continue;
    record.inUse = true;
    world_ = id;
    firstGeneration_ = record.nextGeneration;
    return;
  }
  Fail("every world id is taken: too many scenes alive at once");
}

ObjectTable::~ObjectTable() {
  std::lock_guard lock(worldsMutex);
  ref_detail::worlds[world_] = {};
  WorldRecord& record = records[world_];
  record.inUse = false;
  record.nextGeneration = highestGeneration_ == kLastGeneration
                              ? 0
                              : std::max(firstGeneration_, highestGeneration_ + 1);
}

ObjectHandle ObjectTable::Register(SceneObject* object) {
  uint32_t index = 0;
  if (!freeSlots_.empty()) {
    index = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    if (slots_.size() > kMaxIndex) Fail("more objects alive in one scene than handles can name");
    index = static_cast<uint32_t>(slots_.size());
    slots_.push_back({nullptr, firstGeneration_});
    ref_detail::worlds[world_] = {slots_.data(), static_cast<uint32_t>(slots_.size())};
  }
  ref_detail::Slot& slot = slots_[index];
  slot.object = object;
  highestGeneration_ = std::max(highestGeneration_, slot.generation);
  ObjectHandle handle;
  handle.index = index;
  handle.world = world_;
  handle.generation = slot.generation;
  return handle;
}

void ObjectTable::Release(ObjectHandle handle) {
  if (!Find(handle)) return;
  ref_detail::Slot& slot = slots_[handle.index];
  slot.object = nullptr;
  // A slot whose generations are spent is never reused; generation 0 matches no handle.
  if (slot.generation == kLastGeneration) {
    slot.generation = 0;
    return;
  }
  ++slot.generation;
  freeSlots_.push_back(handle.index);
}

SceneObject* ObjectTable::Find(ObjectHandle handle) const {
  return handle.world == world_ && Alive(handle) ? slots_[handle.index].object : nullptr;
}

ObjectHandle HandleOf(const SceneObject* object) {
  return object ? object->Handle() : ObjectHandle{};
}

ObjectHandle HandleOf(const Behaviour* component) {
  return component ? component->Object().Handle() : ObjectHandle{};
}

}  // namespace platform
