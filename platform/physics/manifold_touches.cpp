#include "platform/physics/manifold_touches.h"

#include "platform/physics/collider_entry.h"

#include <btBulletDynamicsCommon.h>

namespace platform {

bool TouchIfManifoldTouches(const btPersistentManifold& manifold, ContactPairs& pairs) {
  const int points = manifold.getNumContacts();
  if (points == 0) return false;
  ColliderEntry* a = EntryOf(manifold.getBody0());
  ColliderEntry* b = EntryOf(manifold.getBody1());
  if (!a || !b) return false;
  ContactPairs::Kind kind = ContactPairs::Kind::kTrigger;
  if (!a->trigger && !b->trigger) {
    if (!a->body && !b->body) return false;
    kind = ContactPairs::Kind::kContact;
  }
  // A manifold may hold points that do not touch yet. A pair begins with a touching point and
  // lasts while its manifold keeps any point.
  bool touching = false;
  for (int p = 0; p < points && !touching; ++p)
    touching = manifold.getContactPoint(p).getDistance() <= 0;
  if (!touching && !pairs.Touching(*a->collider, *b->collider, kind)) return false;
  pairs.Touch(*a->collider, *b->collider, kind);
  return true;
}

void TouchBodyManifolds(btCollisionDispatcher& dispatcher, ContactPairs& pairs) {
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
    const ColliderEntry* a = EntryOf(manifold.getBody0());
    const ColliderEntry* b = EntryOf(manifold.getBody1());
    // Kinematic pairs are tested by the kinematic pair pass.
    if (a && b && (a->body || b->body)) TouchIfManifoldTouches(manifold, pairs);
  }
}

}  // namespace platform
