/*
 * Tests the paths of colliders marked as sweeping against what stands along them and records the
 * hits as trigger touches. Sweep reads the marks, so they must be set first, by MarkMovers or by
 * the pair pass. Spheres go to SweepSphere, which takes candidates from the broadphase and
 * measures each exactly; other shapes hand Bullet a SweepCallback that filters and records. Both
 * skip pairs that already touch, so the step's pair tests belong before the sweep.
 */
#include "platform/physics/path_sweeps.h"

#include "platform/physics/shape_core.h"

namespace platform {

namespace {

// Every collider the moving one passes on its way is noted as touching, unless it already was.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(ColliderEntry& self, ContactPairs& pairs, const LayerMatrix& layers)
      : self(self), pairs(pairs), layers(layers) {
    m_collisionFilterGroup = self.Group();
    m_collisionFilterMask = self.SweepMask();
  }
  // Runs ahead of Bullet's costly shape test. The mover's own proxy lies on its path and is turned
  // away here, as are other colliders of its object.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ColliderEntry* other = EntryOf(proxy);
    if (!other || other == &self || !ConvexResultCallback::needsCollision(proxy)) return false;
    const SceneObject& object = self.collider->Object();
    const SceneObject& otherObject = other->collider->Object();
    return &otherObject != &object && layers.Collide(object.Layer(), otherObject.Layer()) &&
           !pairs.Touching(*self.collider, *other->collider, ContactPairs::Kind::kTrigger);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
    pairs.Touch(*self.collider, *EntryOf(result.m_hitCollisionObject)->collider,
                ContactPairs::Kind::kTrigger);
    return m_closestHitFraction;  // unchanged, so that every hit along the way is reported
  }
  ColliderEntry& self;
  ContactPairs& pairs;
  const LayerMatrix& layers;
};

}  // namespace

// Writes the mark either way, so one left from an earlier step is cleared.
void PathSweeps::MarkMovers() {
  for (const auto& entry : entries_.All())
    entry->sweeps = entry->MovedFar();
}

void PathSweeps::Sweep(bool sweptInPairs) {
  for (const auto& owned : entries_.All()) {
    ColliderEntry& entry = *owned;
    if (!entry.sweeps || (sweptInPairs && entry.SweepsInPairs())) continue;
    const btTransform& to = entry.object->getWorldTransform();
    if (entry.shape.kind == ColliderShape::Kind::kSphere) {
      SweepSphere(entry, FromBt(entry.stepStart.getOrigin()), FromBt(to.getOrigin()));
      continue;
    }
    SweepCallback callback(entry, pairs_, layers_);
    bullet_.world.convexSweepTest(entry.btShape.get(), entry.stepStart, to, callback);
  }
}

// The exact test for the commonest mover, a sphere; the same filters as SweepCallback.
void PathSweeps::SweepSphere(ColliderEntry& self, Vec3 from, Vec3 to) {
  const float radius = self.shape.extents.x;
  const int group = self.Group();
  const int mask = self.SweepMask();
  candidates_.clear();
  CandidateCallback callback(candidates_);
  // The box holds the whole path grown by the radius: from x = 0 to x = 10 with radius 0.5 it
  // spans -0.5 to 10.5. A slanted path leaves empty corners in it, hence the exact test below.
  bullet_.broadphase.aabbTest(ToBt(glm::min(from, to) - Vec3(radius)),
                              ToBt(glm::max(from, to) + Vec3(radius)), callback);
  const SceneObject& object = self.collider->Object();
  const uint32_t layers = layers_.Row(object.Layer());
  for (const ColliderEntry* other : candidates_) {
    const btBroadphaseProxy& proxy = *other->object->getBroadphaseHandle();
    const SceneObject& otherObject = other->collider->Object();
    if (other == &self || !(proxy.m_collisionFilterGroup & mask) ||
        !(group & proxy.m_collisionFilterMask) || &otherObject == &object ||
        !(LayerMatrix::Bit(otherObject.Layer()) & layers) ||
        !SphereSweepTouches(from, to, radius, CoreOf(*other)) ||
        pairs_.Touching(*self.collider, *other->collider, ContactPairs::Kind::kTrigger)) {
      continue;
    }
    pairs_.Touch(*self.collider, *other->collider, ContactPairs::Kind::kTrigger);
  }
}

}  // namespace platform
