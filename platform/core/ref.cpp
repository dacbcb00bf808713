#include "platform/core/ref.h"

#include "platform/core/behaviour.h"
#include "platform/core/scene_object.h"

#include <vector>

namespace platform {

namespace {
struct Slot {
  SceneObject* object = nullptr;
  uint32_t generation = 1;
};

// Slot 0 stays empty so that a zero handle is none. Freed slots are reused with a new generation.
struct Table {
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> freeSlots;
};

Table& TheTable() {
  static Table table;
  return table;
}
}  // namespace

ObjectHandle ObjectTable::Register(SceneObject* object) {
  Table& table = TheTable();
  uint32_t index = 0;
  if (!table.freeSlots.empty()) {
    index = table.freeSlots.back();
    table.freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(table.slots.size());
    table.slots.emplace_back();
  }
  table.slots[index].object = object;
  return ObjectHandle{index, table.slots[index].generation};
}

void ObjectTable::Release(ObjectHandle handle) {
  Table& table = TheTable();
  if (!Alive(handle)) return;
  Slot& slot = table.slots[handle.index];
  slot.object = nullptr;
  ++slot.generation;
  table.freeSlots.push_back(handle.index);
}

bool ObjectTable::Alive(ObjectHandle handle) {
  const Table& table = TheTable();
  return handle.index != 0 && handle.index < table.slots.size() &&
         table.slots[handle.index].generation == handle.generation &&
         table.slots[handle.index].object != nullptr;
}

ObjectHandle HandleOf(const SceneObject* object) {
  return object ? object->Handle() : ObjectHandle{};
}

ObjectHandle HandleOf(const Behaviour* component) {
  return component ? component->Object().Handle() : ObjectHandle{};
}

}  // namespace platform
