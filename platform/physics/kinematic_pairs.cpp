#include "platform/physics/kinematic_pairs.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace platform {

namespace {

// How many steps of its last motion a moving collider's bounds in the broadphase reach ahead.
constexpr float kStepsAhead = 8.0f;

// The apart classes of the bounds sweep: kinematic solids, and the triggers of each layer that
// keeps apart (kLayerApart + the layer).
constexpr uint32_t kSolidsApart = 1;
constexpr uint32_t kLayerApart = 2;

// Whether the box from `low` to `high` holds the one from `innerLow` to `innerHigh`.
bool Contains(const btVector3& low, const btVector3& high, const btVector3& innerLow,
              const btVector3& innerHigh) {
  return low.x() <= innerLow.x() && low.y() <= innerLow.y() && low.z() <= innerLow.z() &&
         high.x() >= innerHigh.x() && high.y() >= innerHigh.y() && high.z() >= innerHigh.z();
}

// The shape's bounds at `at`, as Bullet's shapes give them; a sphere's, the commonest, worked out
// here: its centre give or take its radius, which is its margin.
void BoundsOf(const ColliderEntry& entry, const btTransform& at, btVector3& low, btVector3& high) {
  if (entry.shape.kind == ColliderShape::Kind::kSphere) {
    const btScalar radius = entry.shape.extents.x;
    const btVector3 extent(radius, radius, radius);
    low = at.getOrigin() - extent;
    high = at.getOrigin() + extent;
    return;
  }
  entry.btShape->getAabb(at, low, high);
}

}  // namespace

void KinematicPairs::GatherBounds(bool setBroadphase) {
  const btVector3 grow(gContactBreakingThreshold, gContactBreakingThreshold,
                       gContactBreakingThreshold);
  bounds_.Clear();
  cores_.resize(entries_.Size());
  for (size_t i = 0; i < entries_.Size(); ++i) {
    ColliderEntry& entry = entries_[i];
    if (entry.body) continue;
    cores_[i] = CoreOf(entry);
    const btTransform& now = entry.object->getWorldTransform();
    entry.sweeps = entry.MovedFar();
    btVector3 low;
    btVector3 high;
    BoundsOf(entry, now, low, high);
    if (entry.SweepsInPairs()) {
      btVector3 startLow;
      btVector3 startHigh;
      BoundsOf(entry, entry.stepStart, startLow, startHigh);
      low.setMin(startLow);
      high.setMax(startHigh);
    }
    if (!setBroadphase) {
      entry.given = false;  // Bullet keeps the bounds of colliders while bodies move
    } else if (entry.fresh || !entry.given ||
               !Contains(entry.givenLow, entry.givenHigh, low, high)) {
      // As Bullet makes them (the shape's, grown by the contact breaking threshold), covering the
      // path and a few more steps of the same motion, so that a collider moving steadily keeps
      // within them for a while: refitting the broadphase's tree is dear.
      // A jump, much longer than the collider, is not taken as a motion to go on with.
      const btVector3 motion = now.getOrigin() - entry.stepStart.getOrigin();
      const btVector3 size = high - low;
      const btScalar longest = std::max({size.x(), size.y(), size.z()});
      const btVector3 ahead = motion.length2() <= Square(2.0f * longest)
                                  ? motion * btScalar(kStepsAhead)
                                  : btVector3(0, 0, 0);
      entry.givenLow = low - grow;
      entry.givenHigh = high + grow;
      entry.givenLow.setMin(entry.givenLow + ahead);
      entry.givenHigh.setMax(entry.givenHigh + ahead);
      entry.given = true;
      bullet_.broadphase.setAabb(entry.object->getBroadphaseHandle(), entry.givenLow,
                                 entry.givenHigh, &bullet_.dispatcher);
    }
    // A touching pair lasts while its gap stays within the breaking threshold.
    const float margin = std::max(gContactBreakingThreshold, entry.breakingThreshold);
    const int layer = entry.collider->Object().Layer();
    // The layers' matrix is the sweep's group and mask. What the colliders' kinds rule out,
    // two kinematic solids, their apart class does: the sweep never meets two of them.
    const uint32_t apart = !entry.trigger              ? kSolidsApart
                           : layers_.KeepsApart(layer) ? kLayerApart + uint32_t(layer)
                                                       : BoundsPairs::kTogether;
    bounds_.Add(FromBt(low) - Vec3(margin), FromBt(high) + Vec3(margin), LayerMatrix::Bit(layer),
                layers_.Row(layer), uint32_t(i), apart);
  }
}

void KinematicPairs::TestPairs(bool sweepInPairs) {
  ++stepCount_;
  bounds_.ForEachPair([&](uint32_t first, uint32_t second) {
    const ColliderEntry& a = entries_[first];
    const ColliderEntry& b = entries_[second];
    if (&a.collider->Object() == &b.collider->Object()) return;
    // A pair touching where its colliders stand needs no sweep.
    if (TestPair(a, b) || !sweepInPairs) return;
    if (!SweepInPair(a, b)) SweepInPair(b, a);
  });
  // Box pairs whose bounds no longer overlap let go of their contact points.
  boxPairs_.DropUntested(stepCount_);
}

// Two kinematic colliders, one of them a trigger, touch when their shapes do. As with Bullet's
// contact points, a pair that touched lasts while the gap stays within the contact breaking
// threshold, so that a resting pair does not flicker.
bool KinematicPairs::TestPair(const ColliderEntry& a, const ColliderEntry& b) {
  const Core& coreA = cores_[a.index];
  const Core& coreB = cores_[b.index];
  if (const std::optional<float> distance2 = CoreDistance2(coreA, coreB)) {
    const float reach = coreA.radius + coreB.radius;
    if (*distance2 <= reach * reach ||
        (std::sqrt(*distance2) - reach <= bullet_.BreakingThreshold(a, b) &&
         pairs_.Touching(*a.collider, *b.collider, ContactPairs::Kind::kTrigger))) {
      pairs_.Touch(*a.collider, *b.collider, ContactPairs::Kind::kTrigger);
      return true;
    }
    return false;
  }
  return boxPairs_.Test(a, b, stepCount_);
}

// The filters of a sweep (see PathSweeps): a solid collider's path only looks for triggers, and a
// pair that already touched is left to the test where the colliders stand.
bool KinematicPairs::SweepInPair(const ColliderEntry& mover, const ColliderEntry& other) {
  if (!mover.SweepsInPairs() || (!mover.trigger && !other.trigger) ||
      !SphereSweepTouches(FromBt(mover.stepStart.getOrigin()),
                          FromBt(mover.object->getWorldTransform().getOrigin()),
                          mover.shape.extents.x, cores_[other.index]) ||
      pairs_.Touching(*mover.collider, *other.collider, ContactPairs::Kind::kTrigger)) {
    return false;
  }
  pairs_.Touch(*mover.collider, *other.collider, ContactPairs::Kind::kTrigger);
  return true;
}

}  // namespace platform
