#pragma once
// ContactEvents: the trigger and collision events of the touching pairs and their delivery to the
// behaviours of both objects. A step's events go leaves first, then enters, then collisions, each
// group in pair order; they are taken as a snapshot, and an enter or collision whose sides left
// the world, were marked for destruction or stopped touching in the meantime is dropped. A
// collider leaving the world tells its trigger pairs' entered sides of the leave at once.
// Internal to platform/physics.

#include "platform/core/ref.h"
#include "platform/physics/collider.h"
#include "platform/physics/contact_pairs.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform {

class ContactEvents {
 public:
  explicit ContactEvents(ContactPairs& pairs) : pairs_(pairs) {}
  ContactEvents(const ContactEvents&) = delete;
  ContactEvents& operator=(const ContactEvents&) = delete;

  // Ends the step's detection: notes which pairs began and which ended.
  void Commit() { pairs_.Commit(started_, ended_); }
  // Makes room for the events of `pairs` pairs starting or ending in one step.
  void Reserve(size_t pairs);
  // Delivers the events of the pairs that began and ended at the last Commit.
  void Deliver();
  // Takes the collider's pairs out, telling both sides of each entered trigger pair of the leave
  // unless `quiet` (the scene is being torn down). Leave handlers may remove more colliders.
  void Remove(const Collider& collider, bool quiet);

 private:
  struct Event {
    enum class Type : uint8_t { kLeave, kEnter, kCollision };
    Type type = Type::kEnter;
    ContactPairs::Kind kind = ContactPairs::Kind::kTrigger;
    Ref<Collider> first;
    Ref<Collider> second;
    bool firstEntered = false;
    bool secondEntered = false;
  };
  // Buffers of Remove, one per nesting level.
  struct LeaveBuffers {
    std::vector<ContactPairs::Pair> removed;
    std::vector<Event> leaves;
  };

  static Event Snapshot(Event::Type type, const ContactPairs::Pair& pair) {
    return Event{type, pair.kind, pair.first, pair.second, pair.firstEntered, pair.secondEntered};
  }
  // Both take the event by value: a handler that adds colliders makes the world reserve room in
  // events_, which moves what a reference into it would read after the first side's handlers.
  void DeliverBeginning(Event event);
  void DeliverLeave(Event event);

  ContactPairs& pairs_;
  std::vector<ContactPairs::Pair> started_;
  std::vector<ContactPairs::Pair> ended_;
  std::vector<Event> events_;
  std::vector<std::unique_ptr<LeaveBuffers>> leaveBuffers_;
  size_t leaveDepth_ = 0;
};

}  // namespace platform
