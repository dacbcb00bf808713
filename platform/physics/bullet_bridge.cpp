/*
 * Sets up Bullet's world and carries collider entries through their life there. Rebuild makes the
 * entry's object, a rigid body when the entry has a RigidBody and a kinematic object otherwise;
 * Disable and Enable park and revive a kinematic one. The object points back to its entry through
 * its user pointer and borrows the entry's shape, so both must outlive it. The pair filter decides
 * which overlaps found by the broadphase become pairs.
 */
#include "platform/physics/bullet_bridge.h"

#include "platform/physics/rigid_body.h"

namespace platform {

namespace {

// A slight spin damping, so that a thrown body's tumbling dies down eventually.
constexpr float kAngularDamping = 0.05f;

// Extents are as ScaleShape leaves them: half edges for a box, the radius in x for a sphere, the
// radius and the cylinder's length without caps for a capsule. A capsule of radius 0.5 and height
// 2 arrives as 0.5 and 1.
std::unique_ptr<btConvexShape> MakeShape(const ScaledShape& shape) {
  switch (shape.kind) {
    case ColliderShape::Kind::kBox:
      return std::make_unique<btBoxShape>(ToBt(shape.extents));
    case ColliderShape::Kind::kSphere:
      return std::make_unique<btSphereShape>(shape.extents.x);
    case ColliderShape::Kind::kCapsule:
      return std::make_unique<btCapsuleShape>(shape.extents.x, shape.extents.y);
  }
  // Rebuild uses the result without a check, so a new kind needs its own case above.
  return nullptr;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const {
  if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
      !(b->m_collisionFilterGroup & a->m_collisionFilterMask)) {
    return false;
  }
  const ColliderEntry* first = EntryOf(a);
  const ColliderEntry* second = EntryOf(b);
  // A proxy without an entry has no object or layer to compare, so the group and mask test alone
  // decides.
  if (!first || !second) return true;
  const SceneObject& objectA = first->collider->Object();
  const SceneObject& objectB = second->collider->Object();
  return (first->body || second->body) && &objectA != &objectB &&
         layers.Collide(objectA.Layer(), objectB.Layer());
}

BulletBridge::BulletBridge(Vec3 gravity, const LayerMatrix& layers,
                           btInternalTickCallback afterSubstep, void* owner)
    : filter(layers) {
  world.setGravity(ToBt(gravity));
  world.getPairCache()->setOverlapFilterCallback(&filter);
  // Only awake objects get their bounds refreshed; see ColliderEntries::Sync for kinematic
  // colliders.
  world.setForceUpdateAllAabbs(false);
  // With many colliders moving, one tree-against-tree pair search per step costs less than one
  // search per moved collider, and bounds stretched along the motion need refitting less often.
  broadphase.m_deferedcollide = true;
  broadphase.m_prediction = 1;
  // Sphere against box by default goes through the general convex test, which needs the slow
  // penetration solver whenever a sphere's centre is inside a box (every projectile in a
  // target). The exact sphere-box test is far cheaper.
  boxSphere.m_swapped = true;
  // Both orders are registered because Bullet looks a creator up by the ordered pair of shape
  // types. It keeps only pointers, so the creators must live as long as the dispatcher.
  dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
  dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
  dispatcher.registerClosestPointsCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                             &sphereBox);
  dispatcher.registerClosestPointsCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                             &boxSphere);
  world.setInternalTickCallback(afterSubstep, owner);
}

void BulletBridge::Rebuild(ColliderEntry& entry, const ScaledShape& shape, btTransform transform) {
  btVector3 linearVelocity(0, 0, 0);
  btVector3 angularVelocity(0, 0, 0);
  // Velocities are read before the old object goes; a kinematic one leaves them at zero. The
  // object is destroyed before its shape may be replaced, since it points at that shape.
  if (entry.object) {
    if (const btRigidBody* old = entry.Body()) {
      linearVelocity = old->getLinearVelocity();
      angularVelocity = old->getAngularVelocity();
    }
    world.removeCollisionObject(entry.object.get());
    entry.object.reset();
  }
  if (!entry.btShape || !(shape == entry.shape)) {
    entry.btShape = MakeShape(shape);
    entry.shape = shape;
    entry.breakingThreshold = entry.btShape->getContactBreakingThreshold(gContactBreakingThreshold);
  }
  const int contactFlag = entry.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
  entry.fresh = true;

  if (RigidBody* component = entry.body) {
    const float mass = AtLeast(component->mass, kMinMass);
    btVector3 inertia(0, 0, 0);
    entry.btShape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, entry.btShape.get(), inertia);
    info.m_startWorldTransform = transform;
    info.m_angularDamping = kAngularDamping;
    auto body = std::make_unique<btRigidBody>(info);
    body->setCollisionFlags(body->getCollisionFlags() | contactFlag);
    body->setLinearVelocity(linearVelocity);
    body->setAngularVelocity(angularVelocity);
    // Motion in one substep beyond the smallest half extent is swept with a slightly smaller
    // sphere: a half extent of 0.5 gives a threshold of 0.5 and a radius of 0.45.
    const float sweep = shape.SmallestHalfExtent();
    body->setCcdMotionThreshold(sweep);
    body->setCcdSweptSphereRadius(0.9f * sweep);
    // Set before addRigidBody, which gives the world's gravity to a dynamic body lacking this
    // flag.
    if (!component->useGravity) body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setUserPointer(&entry);
    world.addRigidBody(body.get(), entry.Group(), entry.Mask());
    entry.mass = mass;
    entry.gravity = component->useGravity;
    entry.object = std::move(body);
  } else {
    auto object = std::make_unique<btCollisionObject>();
    object->setCollisionShape(entry.btShape.get());
    object->setWorldTransform(transform);
    object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | contactFlag);
    object->forceActivationState(ACTIVE_TAG);
    object->setUserPointer(&entry);
    world.addCollisionObject(object.get(), entry.Group(), entry.Mask());
    entry.object = std::move(object);
  }
}

void BulletBridge::Disable(ColliderEntry& entry) {
  btCollisionObject& kept = *entry.object;
  btBroadphaseProxy* proxy = kept.getBroadphaseHandle();
  broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, &dispatcher);
  // With both at zero the group and mask test fails against every proxy.
  proxy->m_collisionFilterGroup = 0;
  proxy->m_collisionFilterMask = 0;
  // Not simulated: Bullet neither refreshes its bounds nor counts it among the awake.
  kept.forceActivationState(DISABLE_SIMULATION);
}

void BulletBridge::Enable(ColliderEntry& entry, const btTransform& transform) {
  btCollisionObject& kept = *entry.object;
  kept.setWorldTransform(transform);
  kept.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                         (entry.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
  // Forced, because setActivationState does not leave the disabled state.
  kept.forceActivationState(ACTIVE_TAG);
  btBroadphaseProxy* proxy = kept.getBroadphaseHandle();
  proxy->m_collisionFilterGroup = entry.Group();
  proxy->m_collisionFilterMask = entry.Mask();
  // Needs the new transform, from which the bounds are computed.
  world.updateSingleAabb(&kept);
  entry.fresh = true;
}

void BulletBridge::FreeAlgorithm(btCollisionAlgorithm* algorithm) {
  if (!algorithm) return;
  // The dispatcher only takes back the memory, so the destructor is called by hand first.
  algorithm->~btCollisionAlgorithm();
  dispatcher.freeCollisionAlgorithm(algorithm);
}

}  // namespace platform
