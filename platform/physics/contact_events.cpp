/*
 * Turns the pair changes of a step into hook calls on the behaviours of both objects. Commit must
 * come first, as it fills the started and ended lists that Deliver copies into one queue before
 * any handler runs. Handlers may change the world, so enters and collisions are checked against
 * the live pairs again before each side is told.
 */
#include "platform/physics/contact_events.h"

#include "platform/core/scene_object.h"

namespace platform {

namespace {

// Sends a hook to every behaviour of `side`'s object, `other` being the collider on the far side.
template <class Hook>
void Tell(Collider& side, Collider& other, Hook hook) {
  SceneObject& object = side.Object();
  const Ref<SceneObject> alive(&object);
  const size_t count = object.Components().size();
  // The count is fixed beforehand, so behaviours appended by a hook miss this event; the reference
  // ends the loop if a hook destroys the object.
  for (size_t i = 0; i < count && alive; ++i)
    hook(*object.Components()[i], other);
}

bool Live(const Collider* collider) {
  return collider && collider->InWorld() && !collider->Object().Destroying();
}

}  // namespace

void ContactEvents::Reserve(size_t pairs) {
  started_.reserve(pairs);
  ended_.reserve(pairs);
  events_.reserve(pairs);
}

void ContactEvents::Deliver() {
  events_.clear();
  for (const auto& pair : ended_) {
    if (pair.kind == ContactPairs::Kind::kTrigger) {
      events_.push_back(Snapshot(Event::Type::kLeave, pair));
    }
  }
  for (const auto& pair : started_) {
    if (pair.kind == ContactPairs::Kind::kTrigger) {
      events_.push_back(Snapshot(Event::Type::kEnter, pair));
    }
  }
  for (const auto& pair : started_) {
    if (pair.kind == ContactPairs::Kind::kContact) {
      events_.push_back(Snapshot(Event::Type::kCollision, pair));
    }
  }
  // Goes by index because a handler can make events_ reallocate.
  for (size_t i = 0; i < events_.size(); ++i) {
    if (events_[i].type == Event::Type::kLeave) {
      DeliverLeave(events_[i]);
    } else {
      DeliverBeginning(events_[i]);
    }
  }
}

void ContactEvents::DeliverBeginning(Event event) {
  for (int side = 0; side < 2; ++side) {
    Collider* self = (side == 0 ? event.first : event.second).Get();
    Collider* other = (side == 0 ? event.second : event.first).Get();
    // An earlier handler may have ended the pair; then neither side hears of it any more.
    if (!Live(self) || !Live(other) || !pairs_.Touching(*self, *other, event.kind)) return;
    if (event.type == Event::Type::kCollision) {
      Tell(*self, *other, [](Behaviour& to, Collider& from) { to.OnCollision(from); });
    } else {
      // Marked before the hooks run: if the first side's handler takes its collider out, Remove
      // finds firstEntered set and secondEntered not, so only the first side hears the leave.
      pairs_.MarkEntered(*self, *other, event.kind);
      Tell(*self, *other, [](Behaviour& to, Collider& from) { to.OnTriggerEnter(from); });
    }
  }
}

void ContactEvents::DeliverLeave(Event event) {
  auto leave = [](Behaviour& to, Collider& from) { to.OnTriggerLeave(from); };
  // Needs no live pair, only both colliders still existing; tested again for the second side, as
  // the first's handlers may destroy either.
  if (event.firstEntered && event.first && event.second) Tell(*event.first, *event.second, leave);
  if (event.secondEntered && event.first && event.second) Tell(*event.second, *event.first, leave);
}

void ContactEvents::Remove(const Collider& collider, bool quiet) {
  if (leaveDepth_ == leaveBuffers_.size())
    leaveBuffers_.push_back(std::make_unique<LeaveBuffers>());
  LeaveBuffers& buffers = *leaveBuffers_[leaveDepth_];
  buffers.removed.clear();
  buffers.leaves.clear();
  pairs_.Remove(collider, buffers.removed);
  if (quiet) return;
  for (const auto& pair : buffers.removed) {
    if (pair.kind == ContactPairs::Kind::kTrigger) {
      buffers.leaves.push_back(Snapshot(Event::Type::kLeave, pair));
    }
  }
  // A Remove made by a handler at depth 0 uses buffer 1, leaving the list being walked here
  // untouched.
  ++leaveDepth_;
  for (const auto& leave : buffers.leaves)
    DeliverLeave(leave);
  --leaveDepth_;
}

}  // namespace platform
