#pragma once
// Reading Bullet's contact manifolds into touching pairs: the contacts that bodies found in a
// substep, and those of a pair of kinematic boxes tested through Bullet. Internal to
// platform/physics.

#include "platform/physics/contact_pairs.h"

class btCollisionDispatcher;
class btPersistentManifold;

namespace platform {

// Notes the manifold's pair as touching when a point of it touches, or while it keeps any point
// once touching, so that a resting contact does not flicker. Returns whether it noted the pair.
bool TouchIfManifoldTouches(const btPersistentManifold& manifold, ContactPairs& pairs);
// Notes the pairs of every manifold the dispatcher holds that has a body on a side.
void TouchBodyManifolds(btCollisionDispatcher& dispatcher, ContactPairs& pairs);

}  // namespace platform
