#pragma once
// PhysicsWorld: the scene's physics, made on first use by `scene.System<PhysicsWorld>()`. It holds
// every collider that is in the world and steps them at frame step 5:
//
// 1. Each RigidBody takes the first collider of its object (in component order) that is in the
//    world; every other collider is kinematic.
// 2. Kinematic colliders take their objects' world placement; the shapes take the fields and the
//    objects' lossy scale. A body whose object was moved by code since the last step is moved
//    there too.
// 3. Bodies move under gravity, their forces and contacts, in substeps of at most 1/60 s, with
//    continuous collision detection against solid colliders; their objects take the result.
// 4. A collider that moved farther than its own smallest half-extent during the step is swept
//    from its previous placement to its new one, so that a fast projectile still touches a
//    trigger or collider that lies between two frames (the others stand where they are now). A
//    jump made by code is swept too; a collider taken out of the world and back is not.
// 5. Events go to every behaviour of both objects: first the trigger pairs that ended
//    (OnTriggerLeave), then the trigger pairs that began (OnTriggerEnter), then the new contacts
//    of a body with a solid collider (OnCollision). Within each group pairs go in the order of
//    their first collider's creation, then of their second's; within a pair the object of the
//    collider created first hears first. A trigger pair needs one trigger, of any kind of
//    collider; two colliders of the same object never pair, nor two whose layers do not collide
//    (SetLayersCollide: every pair of layers does, but the projectile layer with itself).
//
// Events are taken as a snapshot; an enter or collision whose sides have left the world, been
// marked for destruction or stopped touching in the meantime is dropped, so handlers may destroy
// objects, disable colliders or add new ones. When a collider leaves the world (disabled, its
// object deactivated or destroyed), each side of its trigger pairs that was told of the enter is
// told of the leave at once, except while the scene is torn down. A step of zero seconds (a
// paused game) places the colliders but neither moves bodies nor reports anything.
//
// Queries see the colliders where the last step (or their joining the world) put them; call
// SyncTransforms() first to see objects moved since. They skip colliders that are not in the
// world and those of objects marked for destruction, and include triggers. Rays are tested
// against the exact shapes.

#include "platform/core/math.h"
#include "platform/core/scene.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class Collider;
class RigidBody;
class SceneObject;

// The layer that touch rays leave out: a dragged object is put on it so the ray passes through.
constexpr int kIgnoreRaycastLayer = 2;

// The layer of projectiles. Its colliders never pair with one another, so that streams of shots
// leaving shared muzzles are never tested against each other; they still meet every other layer.
constexpr int kProjectileLayer = 8;

// The bit of `layer` in a layer mask; layers outside 0..31 have none.
constexpr uint32_t LayerBit(int layer) {
  return layer >= 0 && layer < 32 ? uint32_t{1} << layer : 0u;
}

struct RayHit {
  Vec3 point{0.0f};
  Vec3 normal{0.0f};  // of the surface hit, facing the ray
  float distance = 0.0f;
  Collider* collider = nullptr;
  SceneObject* object = nullptr;  // the collider's own object
};

class PhysicsWorld final : public SceneSystem {
 public:
  explicit PhysicsWorld(Scene& scene);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // (0, -9.81, 0) by default.
  Vec3 Gravity() const { return gravity_; }
  void SetGravity(Vec3 gravity);

  // Whether colliders on layers `a` and `b` can pair (trigger, contact and collision events); a
  // pair ruled out is never looked for. Symmetric; queries do not heed it. Kinematic pairs read
  // the objects' layers at every step, bodies' pairs when their bounds begin to overlap.
  void SetLayersCollide(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;

  void PhysicsStep(float scaledDeltaSeconds) override;
  // Puts kinematic colliders where their objects are now, without stepping.
  void SyncTransforms();

  // The nearest collider along the ray, skipping objects whose layer is in `excludedLayerMask`
  // (see LayerBit).
  std::optional<RayHit> Raycast(Vec3 origin, Vec3 direction,
                                float maxDistance = std::numeric_limits<float>::infinity(),
                                uint32_t excludedLayerMask = 0) const;
  std::optional<RayHit> Raycast(const Ray& ray,
                                float maxDistance = std::numeric_limits<float>::infinity(),
                                uint32_t excludedLayerMask = 0) const {
    return Raycast(ray.origin, ray.direction, maxDistance, excludedLayerMask);
  }

  // Every collider whose surface touches or lies inside the sphere, in the colliders' creation
  // order, skipping objects whose layer is in `excludedLayerMask`. Box edges count as rounded by
  // Bullet's collision margin (0.04).
  std::vector<Collider*> OverlapSphere(Vec3 centre, float radius, uint32_t excludedLayerMask = 0);
  // The same into `found`, cleared first, whose capacity serves call after call.
  void OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& found,
                     uint32_t excludedLayerMask = 0);

  // Colliders in the world now, and pairs touching as of the last step; for tests and dumps.
  size_t ColliderCount() const;
  size_t TouchingPairCount() const;
  // Colliders the step's lists have room for; a collider joining beyond it makes more room, at
  // twice the count. For tests that need a step to outgrow it.
  size_t ReservedColliders() const;

 private:
  friend class Collider;
  friend class RigidBody;
  struct Impl;

  uint32_t NextSequence() { return nextSequence_++; }
  void Add(Collider& collider);
  void Remove(Collider& collider);
  // Drops what the world kept for the collider's return; it is being destroyed.
  void Forget(Collider& collider);
  void Add(RigidBody& body);
  void Remove(RigidBody& body);

  Scene& scene_;
  Vec3 gravity_{0.0f, -9.81f, 0.0f};
  uint32_t nextSequence_ = 1;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
