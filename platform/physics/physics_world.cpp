#include "platform/physics/physics_world.h"

#include "platform/core/ref.h"
#include "platform/core/scene_object.h"
#include "platform/physics/bounds_pairs.h"
#include "platform/physics/collider.h"
#include "platform/physics/collider_entry.h"
#include "platform/physics/contact_pairs.h"
#include "platform/physics/rigid_body.h"
#include "platform/physics/shape_core.h"
#include "platform/physics/shape_ray.h"
#include "platform/physics/shape_sweep.h"

#include <BulletCollision/CollisionDispatch/btSphereBoxCollisionAlgorithm.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace platform {

namespace {

constexpr float kSubstepSeconds = 1.0f / 60.0f;
constexpr int kMaxSubsteps = 8;
// A slight spin damping, so that a thrown body's tumbling dies down eventually.
constexpr float kAngularDamping = 0.05f;

using PairKind = ContactPairs::Kind;

// How many steps of its last motion a moving collider's bounds in the broadphase reach ahead.
constexpr float kStepsAhead = 3.0f;

// Whether the box from `low` to `high` holds the one from `innerLow` to `innerHigh`.
bool Contains(const btVector3& low, const btVector3& high, const btVector3& innerLow,
              const btVector3& innerHigh) {
  return low.x() <= innerLow.x() && low.y() <= innerLow.y() && low.z() <= innerLow.z() &&
         high.x() >= innerHigh.x() && high.y() >= innerHigh.y() && high.z() >= innerHigh.z();
}

ScaledShape ScaleShape(const Collider& collider, Vec3 lossyScale) {
  const ColliderShape local = collider.Shape();
  const Vec3 scale = glm::abs(lossyScale);
  ScaledShape shape;
  shape.kind = local.kind;
  shape.offset = collider.centre * lossyScale;
  switch (local.kind) {
    case ColliderShape::Kind::kBox:
      for (int axis = 0; axis < 3; ++axis) {
        shape.extents[axis] = AtLeast(std::abs(local.size[axis]) * scale[axis] * 0.5f, kMinExtent);
      }
      break;
    case ColliderShape::Kind::kSphere:
      shape.extents.x =
          AtLeast(std::abs(local.radius) * std::max({scale.x, scale.y, scale.z}), kMinExtent);
      break;
    case ColliderShape::Kind::kCapsule: {
      const float radius = AtLeast(std::abs(local.radius) * std::max(scale.x, scale.z), kMinExtent);
      shape.extents.x = radius;
      shape.extents.y = AtLeast(std::abs(local.height) * scale.y - 2.0f * radius, 0.0f);
      break;
    }
  }
  return shape;
}

std::unique_ptr<btConvexShape> MakeShape(const ScaledShape& shape) {
  switch (shape.kind) {
    case ColliderShape::Kind::kBox:
      return std::make_unique<btBoxShape>(ToBt(shape.extents));
    case ColliderShape::Kind::kSphere:
      return std::make_unique<btSphereShape>(shape.extents.x);
    case ColliderShape::Kind::kCapsule:
      return std::make_unique<btCapsuleShape>(shape.extents.x, shape.extents.y);
  }
  return nullptr;
}

// How far a ray from `origin` along the unit `direction` runs before it leaves the box from `low`
// to `high`; negative when it misses the box.
float ReachInBox(Vec3 origin, Vec3 direction, Vec3 low, Vec3 high) {
  float enter = 0.0f;
  float leave = std::numeric_limits<float>::infinity();
  for (int axis = 0; axis < 3; ++axis) {
    if (direction[axis] == 0.0f) {
      if (origin[axis] < low[axis] || origin[axis] > high[axis]) return -1.0f;
      continue;
    }
    float near = (low[axis] - origin[axis]) / direction[axis];
    float far = (high[axis] - origin[axis]) / direction[axis];
    if (near > far) std::swap(near, far);
    enter = std::max(enter, near);
    leave = std::min(leave, far);
  }
  return enter <= leave ? leave : -1.0f;
}

// Keeps colliders of the same object from pairing, on top of the group and mask test. Pairs of
// two kinematic colliders are found apart (see TestPairs), so Bullet's pair cache only
// holds pairs with a body.
struct PairFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
    if (!(a->m_collisionFilterGroup & b->m_collisionFilterMask) ||
        !(b->m_collisionFilterGroup & a->m_collisionFilterMask)) {
      return false;
    }
    const ColliderEntry* first = EntryOf(a);
    const ColliderEntry* second = EntryOf(b);
    if (!first || !second) return true;
    return (first->body || second->body) &&
           &first->collider->Object() != &second->collider->Object();
  }
};

// Tests every collider whose bounds the ray crosses against its exact shape, keeping the nearest.
struct RayCallback : btBroadphaseRayCallback {
  RayCallback(Vec3 origin, Vec3 direction, float reach, uint32_t excludedLayers)
      : origin(origin), direction(direction), reach(reach), excludedLayers(excludedLayers) {
    for (int axis = 0; axis < 3; ++axis) {
      m_rayDirectionInverse[axis] =
          direction[axis] == 0.0f ? BT_LARGE_FLOAT : 1.0f / direction[axis];
      m_signs[axis] = m_rayDirectionInverse[axis] < 0.0f;
    }
    m_lambda_max = reach;
  }

  bool process(const btBroadphaseProxy* proxy) override {
    const ColliderEntry* entry = EntryOf(proxy);
    if (!entry || !Visible(*entry) ||
        (LayerBit(entry->collider->Object().Layer()) & excludedLayers)) {
      return true;
    }
    // Into the shape's frame, where the tests are exact.
    const btTransform& transform = entry->object->getWorldTransform();
    const Quat rotation = FromBt(transform.getRotation());
    const Quat inverse = glm::conjugate(rotation);
    const Vec3 localOrigin = inverse * (origin - FromBt(transform.getOrigin()));
    const Vec3 localDirection = inverse * direction;
    const Vec3 extents = entry->shape.extents;
    std::optional<ShapeRayHit> hit;
    switch (entry->shape.kind) {
      case ColliderShape::Kind::kBox:
        hit = RayBox(localOrigin, localDirection, extents);
        break;
      case ColliderShape::Kind::kSphere:
        hit = RaySphere(localOrigin, localDirection, extents.x);
        break;
      case ColliderShape::Kind::kCapsule:
        hit = RayCapsule(localOrigin, localDirection, extents.x, extents.y * 0.5f);
        break;
    }
    if (!hit || hit->distance > reach) return true;
    // Of two hits at the same distance, the collider created first wins, whatever the tree order.
    if (nearest && (hit->distance > nearest->distance ||
                    (hit->distance == nearest->distance &&
                     entry->collider->Sequence() > nearest->collider->Sequence()))) {
      return true;
    }
    nearest = RayHit{origin + direction * hit->distance, rotation * hit->normal, hit->distance,
                     entry->collider, &entry->collider->Object()};
    return true;
  }

  Vec3 origin;
  Vec3 direction;
  float reach;
  uint32_t excludedLayers;
  std::optional<RayHit> nearest;
};

}  // namespace

struct PhysicsWorld::Impl {
  explicit Impl(PhysicsWorld& owner) : owner(owner) {
    world.setGravity(ToBt(owner.gravity_));
    world.getPairCache()->setOverlapFilterCallback(&filter);
    // Only awake objects get their bounds refreshed; see Sync for kinematic colliders.
    world.setForceUpdateAllAabbs(false);
    // With many colliders moving, one tree-against-tree pair search per step costs less than one
    // search per moved collider, and bounds stretched along the motion need refitting less often.
    broadphase.m_deferedcollide = true;
    broadphase.m_prediction = 1;
    // Sphere against box by default goes through the general convex test, which needs the slow
    // penetration solver whenever a sphere's centre is inside a box (every projectile in a
    // target). The exact sphere-box test is far cheaper.
    boxSphere.m_swapped = true;
    dispatcher.registerCollisionCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE, &sphereBox);
    dispatcher.registerCollisionCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE, &boxSphere);
    dispatcher.registerClosestPointsCreateFunc(SPHERE_SHAPE_PROXYTYPE, BOX_SHAPE_PROXYTYPE,
                                               &sphereBox);
    dispatcher.registerClosestPointsCreateFunc(BOX_SHAPE_PROXYTYPE, SPHERE_SHAPE_PROXYTYPE,
                                               &boxSphere);
    world.setInternalTickCallback(&Impl::AfterSubstep, this);
  }

  ~Impl() {
    for (auto& [key, boxes] : boxPairs)
      FreeAlgorithm(boxes.algorithm);
    for (auto& entry : entries)
      world.removeCollisionObject(entry->object.get());
  }

  static void AfterSubstep(btDynamicsWorld* world, btScalar) {
    static_cast<Impl*>(world->getWorldUserInfo())->CollectTouchingPairs();
  }

  void Step(float dt);
  void BindBodies();
  void Sync();
  void ApplyBodyInputs();
  // Without bodies the pair pass sweeps the kinematic spheres.
  void Simulate(float dt, bool anyBody);
  void CollectTouchingPairs();
  void MarkMovers();
  // Gathers the kinematic colliders' bounds, a sweeping sphere's covering its path; with
  // `setBroadphase`, also gives the broadphase the bounds where each collider stands.
  void GatherBounds(bool setBroadphase);
  // Bullet is refreshing the bounds itself.
  void ForgetGivenBounds();
  void TestPairs(bool sweepInPairs);
  // Both return whether they noted the pair as touching.
  bool SweepInPair(const ColliderEntry& mover, const ColliderEntry& other);
  bool TestKinematicPair(const ColliderEntry& a, const ColliderEntry& b);
  bool TestBoxPair(const ColliderEntry& a, const ColliderEntry& b);
  void FreeAlgorithm(btCollisionAlgorithm* algorithm);
  // Frees the box pairs of the entry, whose Bullet object is going.
  void DropBoxPairs(const ColliderEntry& entry);
  bool TouchIfManifoldTouches(const btPersistentManifold& manifold);
  float BreakingThreshold(const ColliderEntry& a, const ColliderEntry& b) const;
  void Sweep(bool sweptInPairs);
  void SweepSphere(ColliderEntry& self, Vec3 from, Vec3 to);
  void WriteBack();
  void Deliver();

  ColliderEntry& Create(Collider& collider);
  // Takes the entry out of the world and keeps it as its collider's spare.
  void Destroy(ColliderEntry& entry);
  void Forget(Collider& collider);
  // Moves an owned entry from one list to the other, keeping both lists' indices.
  static void MoveEntry(std::vector<std::unique_ptr<ColliderEntry>>& from,
                        std::vector<std::unique_ptr<ColliderEntry>>& to, size_t index);
  // (Re)creates the entry's Bullet object for its shape, trigger flag and body at `transform`,
  // keeping a body's velocity.
  void Rebuild(ColliderEntry& entry, const ScaledShape& shape, btTransform transform);
  void Unbind(RigidBody& body);

  struct Event {
    enum class Type : uint8_t { kLeave, kEnter, kCollision };
    Type type = Type::kEnter;
    PairKind kind = PairKind::kTrigger;
    Ref<Collider> first;
    Ref<Collider> second;
    bool firstEntered = false;
    bool secondEntered = false;
  };
  static Event Snapshot(Event::Type type, const ContactPairs::Pair& pair) {
    return Event{type, pair.kind, pair.first, pair.second, pair.firstEntered, pair.secondEntered};
  }
  void DeliverBeginning(const Event& event);
  void DeliverLeave(const Event& event);

  PhysicsWorld& owner;
  btSphereBoxCollisionAlgorithm::CreateFunc sphereBox;
  btSphereBoxCollisionAlgorithm::CreateFunc boxSphere;
  btDefaultCollisionConfiguration configuration;
  btCollisionDispatcher dispatcher{&configuration};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
  PairFilter filter;

  std::vector<std::unique_ptr<ColliderEntry>> entries;
  // Entries of colliders out of the world, kept with their Bullet objects for their return, so
  // that pooled objects going in and out of the world allocate nothing.
  std::vector<std::unique_ptr<ColliderEntry>> spares;
  // Buffers of PhysicsWorld::Remove, one per nesting level: a leave handler may remove more.
  struct LeaveBuffers {
    std::vector<ContactPairs::Pair> removed;
    std::vector<Event> leaves;
  };
  std::vector<std::unique_ptr<LeaveBuffers>> leaveBuffers;
  size_t leaveDepth = 0;
  std::vector<RigidBody*> bodies;
  ContactPairs pairs;
  std::vector<ContactPairs::Pair> started;
  std::vector<ContactPairs::Pair> ended;
  std::vector<Event> events;
  std::vector<ColliderEntry*> candidates;  // of one sweep, kept for its capacity
  btManifoldArray manifolds;               // of one pair, kept for its capacity
  // The kinematic colliders' bounds and cores of this step, by index in `entries`.
  BoundsPairs kinematicBounds;
  std::vector<Core> cores;
  // Bullet's algorithm of each pair of kinematic boxes that overlapped at the last step, with its
  // contact points; by the pair's creation-order key.
  struct BoxPair {
    const btCollisionObject* a = nullptr;
    const btCollisionObject* b = nullptr;
    btCollisionAlgorithm* algorithm = nullptr;
    uint64_t step = 0;
  };
  std::unordered_map<uint64_t, BoxPair> boxPairs;
  uint64_t stepCount = 0;

  std::vector<ColliderEntry*> queryCandidates;  // of one query, kept for its capacity
};

namespace {

// Every collider the moving one passes on its way is noted as touching, unless it already was.
struct SweepCallback : btCollisionWorld::ConvexResultCallback {
  SweepCallback(ColliderEntry& self, ContactPairs& pairs) : self(self), pairs(pairs) {
    m_collisionFilterGroup = self.Group();
    // A solid collider only looks for triggers; bodies' contacts have their own detection.
    m_collisionFilterMask = self.trigger ? self.Mask() : self.Mask() & kTriggers;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    const ColliderEntry* other = EntryOf(proxy);
    return other && other != &self && ConvexResultCallback::needsCollision(proxy) &&
           &other->collider->Object() != &self.collider->Object() &&
           !pairs.Touching(*self.collider, *other->collider, PairKind::kTrigger);
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& result, bool) override {
    pairs.Touch(*self.collider, *EntryOf(result.m_hitCollisionObject)->collider,
                PairKind::kTrigger);
    return m_closestHitFraction;  // unchanged, so that every hit along the way is reported
  }
  ColliderEntry& self;
  ContactPairs& pairs;
};

// Sends a hook to every behaviour of `side`'s object, `other` being the collider on the far side.
template <class Hook>
void Tell(Collider& side, Collider& other, Hook hook) {
  SceneObject& object = side.Object();
  const Ref<SceneObject> alive(&object);
  const size_t count = object.Components().size();
  for (size_t i = 0; i < count && alive; ++i)
    hook(*object.Components()[i], other);
}

bool Live(const Collider* collider) {
  return collider && collider->InWorld() && !collider->Object().Destroying();
}

}  // namespace

void PhysicsWorld::Impl::MoveEntry(std::vector<std::unique_ptr<ColliderEntry>>& from,
                                   std::vector<std::unique_ptr<ColliderEntry>>& to, size_t index) {
  std::swap(from[index], from.back());
  from[index]->index = index;
  to.push_back(std::move(from.back()));
  from.pop_back();
  to.back()->index = to.size() - 1;
}

ColliderEntry& PhysicsWorld::Impl::Create(Collider& collider) {
  ColliderEntry* spare = collider.spare_;
  collider.spare_ = nullptr;
  if (spare) {
    MoveEntry(spares, entries, spare->index);
  } else {
    entries.push_back(std::make_unique<ColliderEntry>());
    entries.back()->index = entries.size() - 1;
  }
  ColliderEntry& entry = *entries.back();
  entry.collider = &collider;
  entry.trigger = collider.isTrigger;
  entry.sweeps = false;
  entry.given = false;
  const SceneObject& object = collider.Object();
  const ScaledShape shape = ScaleShape(collider, object.LossyScale());
  const btTransform transform = PlaceShape(object, shape);
  if (entry.object && shape == entry.shape) {
    // The kinematic object it had goes back in as it was made, with the trigger flag of now.
    btCollisionObject& kept = *entry.object;
    kept.setWorldTransform(transform);
    kept.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                           (entry.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
    kept.forceActivationState(ACTIVE_TAG);
    world.addCollisionObject(&kept, entry.Group(), entry.Mask());
    entry.fresh = true;
  } else {
    entry.object.reset();
    Rebuild(entry, shape, transform);
  }
  entry.stepStart = transform;
  return entry;
}

void PhysicsWorld::Impl::Destroy(ColliderEntry& entry) {
  DropBoxPairs(entry);
  world.removeCollisionObject(entry.object.get());
  if (entry.body) {
    entry.body->bound_ = nullptr;
    entry.body = nullptr;
    entry.object.reset();  // a body's object is not kept
  }
  entry.collider->spare_ = &entry;
  MoveEntry(entries, spares, entry.index);
}

void PhysicsWorld::Impl::Forget(Collider& collider) {
  ColliderEntry* spare = collider.spare_;
  if (!spare) return;
  collider.spare_ = nullptr;
  const size_t index = spare->index;
  std::swap(spares[index], spares.back());
  spares[index]->index = index;
  spares.pop_back();
}

void PhysicsWorld::Impl::Rebuild(ColliderEntry& entry, const ScaledShape& shape,
                                 btTransform transform) {
  btVector3 linearVelocity(0, 0, 0);
  btVector3 angularVelocity(0, 0, 0);
  if (entry.object) {
    if (const btRigidBody* old = entry.Body()) {
      linearVelocity = old->getLinearVelocity();
      angularVelocity = old->getAngularVelocity();
    }
    DropBoxPairs(entry);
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
    const float sweep = shape.SmallestHalfExtent();
    body->setCcdMotionThreshold(sweep);
    body->setCcdSweptSphereRadius(0.9f * sweep);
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

void PhysicsWorld::Impl::Unbind(RigidBody& body) {
  ColliderEntry* entry = body.bound_;
  if (!entry) return;
  body.bound_ = nullptr;
  entry->body = nullptr;
  Rebuild(*entry, entry->shape, entry->object->getWorldTransform());
}

void PhysicsWorld::Impl::BindBodies() {
  for (RigidBody* body : bodies) {
    ColliderEntry* wanted = nullptr;
    for (const auto& component : body->Object().Components()) {
      const auto* collider = dynamic_cast<const Collider*>(component.get());
      if (collider && collider->entry_) {
        wanted = collider->entry_;
        break;
      }
    }
    // A second body on the same object waits until the first one lets go.
    if (wanted && wanted->body && wanted->body != body) wanted = nullptr;
    if (wanted == body->bound_) continue;
    Unbind(*body);
    if (!wanted) continue;
    body->bound_ = wanted;
    wanted->body = body;
    const SceneObject& object = body->Object();
    wanted->writtenPosition = object.Position();
    wanted->writtenRotation = object.Rotation();
    Rebuild(*wanted, wanted->shape, PlaceShape(object, wanted->shape));
  }
}

void PhysicsWorld::Impl::Sync() {
  for (auto& owned : entries) {
    ColliderEntry& entry = *owned;
    const Collider& collider = *entry.collider;
    const SceneObject& object = collider.Object();
    const ScaledShape shape = ScaleShape(collider, object.LossyScale());
    btTransform transform = entry.object->getWorldTransform();
    if (btRigidBody* body = entry.Body()) {
      // Code moved the body's object: the body jumps there without sweeping the jump.
      if (object.Position() != entry.writtenPosition ||
          object.Rotation() != entry.writtenRotation) {
        transform = PlaceShape(object, shape);
        body->setWorldTransform(transform);
        body->setInterpolationWorldTransform(transform);
        body->activate(true);
        entry.stepStart = transform;
        entry.writtenPosition = object.Position();
        entry.writtenRotation = object.Rotation();
      }
    } else {
      // A kinematic collider that stays put sleeps: Bullet then neither refreshes its bounds nor
      // tests it against other sleeping ones, whose pairs stay as they were.
      transform = PlaceShape(object, shape);
      const bool moved = !(transform == entry.object->getWorldTransform());
      if (moved) entry.object->setWorldTransform(transform);
      const int state = moved || entry.fresh ? ACTIVE_TAG : ISLAND_SLEEPING;
      if (entry.object->getActivationState() != state) entry.object->forceActivationState(state);
    }
    if (!(shape == entry.shape) || collider.isTrigger != entry.trigger) {
      entry.trigger = collider.isTrigger;
      Rebuild(entry, shape, transform);
    }
  }
}

void PhysicsWorld::Impl::ApplyBodyInputs() {
  for (RigidBody* component : bodies) {
    ColliderEntry* entry = component->bound_;
    if (!entry) continue;
    btRigidBody& body = *entry->Body();
    const float mass = AtLeast(component->mass, kMinMass);
    if (mass != entry->mass) {
      btVector3 inertia(0, 0, 0);
      entry->btShape->calculateLocalInertia(mass, inertia);
      body.setMassProps(mass, inertia);
      body.updateInertiaTensor();
      entry->mass = mass;
    }
    if (component->useGravity != entry->gravity) {
      entry->gravity = component->useGravity;
      const int flags = body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY;
      body.setFlags(entry->gravity ? flags : flags | BT_DISABLE_WORLD_GRAVITY);
      body.setGravity(entry->gravity ? ToBt(owner.gravity_) : btVector3(0, 0, 0));
      body.activate(true);
    }
    if (component->velocityChanged_) {
      component->velocityChanged_ = false;
      body.setLinearVelocity(ToBt(component->velocity_));
      body.activate(true);
    }
    // A resting body sleeps and would ignore the push.
    if (component->force_ != Vec3(0.0f) || component->torque_ != Vec3(0.0f)) body.activate(true);
  }
}

void PhysicsWorld::Impl::Simulate(float dt, bool anyBody) {
  if (!anyBody) {
    // Everything is kinematic: the kinematic bounds, which cover the paths to be swept, hold every
    // sweep's candidates, and Bullet's pair search has nothing to find.
    GatherBounds(true);
    TestPairs(true);
    return;
  }
  const int substeps =
      std::clamp(static_cast<int>(std::ceil(dt / kSubstepSeconds - 1e-3f)), 1, kMaxSubsteps);
  const float substep = dt / static_cast<float>(substeps);
  for (int i = 0; i < substeps; ++i) {
    // Bullet clears forces after every call, so the step's forces are applied in each substep.
    for (RigidBody* component : bodies) {
      if (!component->bound_) continue;
      btRigidBody& body = *component->bound_->Body();
      if (component->force_ != Vec3(0.0f)) body.applyCentralForce(ToBt(component->force_));
      if (component->torque_ != Vec3(0.0f)) body.applyTorque(ToBt(component->torque_));
    }
    world.stepSimulation(substep, 0);  // calls AfterSubstep
  }
  GatherBounds(false);
  TestPairs(false);
}

void PhysicsWorld::Impl::MarkMovers() {
  for (auto& owned : entries) {
    ColliderEntry& entry = *owned;
    const float reach = entry.shape.SmallestHalfExtent();
    entry.sweeps =
        (entry.object->getWorldTransform().getOrigin() - entry.stepStart.getOrigin()).length2() >
        reach * reach;
  }
}

void PhysicsWorld::Impl::GatherBounds(bool setBroadphase) {
  const btVector3 grow(gContactBreakingThreshold, gContactBreakingThreshold,
                       gContactBreakingThreshold);
  kinematicBounds.Clear();
  cores.resize(entries.size());
  for (size_t i = 0; i < entries.size(); ++i) {
    ColliderEntry& entry = *entries[i];
    if (entry.body) continue;
    cores[i] = CoreOf(entry);
    const btTransform& now = entry.object->getWorldTransform();
    const float reach = entry.shape.SmallestHalfExtent();
    entry.sweeps = (now.getOrigin() - entry.stepStart.getOrigin()).length2() > reach * reach;
    btVector3 low;
    btVector3 high;
    entry.btShape->getAabb(now, low, high);
    if (entry.SweepsInPairs()) {
      btVector3 startLow;
      btVector3 startHigh;
      entry.btShape->getAabb(entry.stepStart, startLow, startHigh);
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
      broadphase.setAabb(entry.object->getBroadphaseHandle(), entry.givenLow, entry.givenHigh,
                         &dispatcher);
    }
    // A touching pair lasts while its gap stays within the breaking threshold.
    const float margin = std::max(gContactBreakingThreshold, entry.breakingThreshold);
    // Kinematic solids never pair with each other.
    kinematicBounds.Add(FromBt(low) - Vec3(margin), FromBt(high) + Vec3(margin),
                        uint32_t(entry.Group()), uint32_t(entry.Mask()), uint32_t(i),
                        !entry.trigger);
  }
}

void PhysicsWorld::Impl::ForgetGivenBounds() {
  for (auto& entry : entries)
    entry->given = false;
}

void PhysicsWorld::Impl::TestPairs(bool sweepInPairs) {
  ++stepCount;
  kinematicBounds.ForEachPair([&](uint32_t first, uint32_t second) {
    const ColliderEntry& a = *entries[first];
    const ColliderEntry& b = *entries[second];
    if (&a.collider->Object() == &b.collider->Object()) return;
    // A pair touching where its colliders stand needs no sweep.
    if (TestKinematicPair(a, b) || !sweepInPairs) return;
    if (!SweepInPair(a, b)) SweepInPair(b, a);
  });
  // Box pairs whose bounds no longer overlap let go of their contact points.
  for (auto it = boxPairs.begin(); it != boxPairs.end();) {
    if (it->second.step == stepCount) {
      ++it;
      continue;
    }
    FreeAlgorithm(it->second.algorithm);
    it = boxPairs.erase(it);
  }
}

// The filters of SweepCallback: a solid collider's path only looks for triggers, and a pair
// that already touched is left to the test where the colliders stand.
bool PhysicsWorld::Impl::SweepInPair(const ColliderEntry& mover, const ColliderEntry& other) {
  if (!mover.SweepsInPairs() || (!mover.trigger && !other.trigger) ||
      !SphereSweepTouches(FromBt(mover.stepStart.getOrigin()),
                          FromBt(mover.object->getWorldTransform().getOrigin()),
                          mover.shape.extents.x, cores[other.index]) ||
      pairs.Touching(*mover.collider, *other.collider, PairKind::kTrigger)) {
    return false;
  }
  pairs.Touch(*mover.collider, *other.collider, PairKind::kTrigger);
  return true;
}

float PhysicsWorld::Impl::BreakingThreshold(const ColliderEntry& a, const ColliderEntry& b) const {
  if (!(dispatcher.getDispatcherFlags() &
        btCollisionDispatcher::CD_USE_RELATIVE_CONTACT_BREAKING_THRESHOLD)) {
    return gContactBreakingThreshold;
  }
  return std::min(a.breakingThreshold, b.breakingThreshold);
}

// Two kinematic colliders, one of them a trigger, touch when their shapes do. As with Bullet's
// contact points, a pair that touched lasts while the gap stays within the contact breaking
// threshold, so that a resting pair does not flicker.
bool PhysicsWorld::Impl::TestKinematicPair(const ColliderEntry& a, const ColliderEntry& b) {
  const Core& coreA = cores[a.index];
  const Core& coreB = cores[b.index];
  if (const std::optional<float> distance2 = CoreDistance2(coreA, coreB)) {
    const float reach = coreA.radius + coreB.radius;
    if (*distance2 <= reach * reach ||
        (std::sqrt(*distance2) - reach <= BreakingThreshold(a, b) &&
         pairs.Touching(*a.collider, *b.collider, PairKind::kTrigger))) {
      pairs.Touch(*a.collider, *b.collider, PairKind::kTrigger);
      return true;
    }
    return false;
  }
  return TestBoxPair(a, b);
}

// Two boxes: Bullet's own test, with its contact points, which last from step to step.
bool PhysicsWorld::Impl::TestBoxPair(const ColliderEntry& a, const ColliderEntry& b) {
  const ColliderEntry& first = a.collider->Sequence() < b.collider->Sequence() ? a : b;
  const ColliderEntry& second = &first == &a ? b : a;
  const btCollisionObject& objectA = *first.object;
  const btCollisionObject& objectB = *second.object;
  const btCollisionObjectWrapper wrapperA(nullptr, objectA.getCollisionShape(), &objectA,
                                          objectA.getWorldTransform(), -1, -1);
  const btCollisionObjectWrapper wrapperB(nullptr, objectB.getCollisionShape(), &objectB,
                                          objectB.getWorldTransform(), -1, -1);
  const uint64_t key =
      uint64_t(first.collider->Sequence()) << 32 | uint64_t(second.collider->Sequence());
  BoxPair& record = boxPairs[key];
  record.step = stepCount;
  if (record.algorithm && (record.a != &objectA || record.b != &objectB)) {
    FreeAlgorithm(record.algorithm);
    record.algorithm = nullptr;
  }
  if (!record.algorithm) {
    record.algorithm =
        dispatcher.findAlgorithm(&wrapperA, &wrapperB, nullptr, BT_CONTACT_POINT_ALGORITHMS);
    record.a = &objectA;
    record.b = &objectB;
  }
  if (!record.algorithm) return false;
  btManifoldResult result(&wrapperA, &wrapperB);
  record.algorithm->processCollision(&wrapperA, &wrapperB, world.getDispatchInfo(), &result);
  manifolds.resize(0);
  record.algorithm->getAllContactManifolds(manifolds);
  bool touching = false;
  for (int i = 0; i < manifolds.size(); ++i)
    touching = TouchIfManifoldTouches(*manifolds[i]) || touching;
  return touching;
}

void PhysicsWorld::Impl::FreeAlgorithm(btCollisionAlgorithm* algorithm) {
  if (!algorithm) return;
  algorithm->~btCollisionAlgorithm();
  dispatcher.freeCollisionAlgorithm(algorithm);
}

void PhysicsWorld::Impl::DropBoxPairs(const ColliderEntry& entry) {
  if (boxPairs.empty() || entry.shape.kind != ColliderShape::Kind::kBox) return;
  const btCollisionObject* object = entry.object.get();
  for (auto it = boxPairs.begin(); it != boxPairs.end();) {
    if (it->second.a != object && it->second.b != object) {
      ++it;
      continue;
    }
    FreeAlgorithm(it->second.algorithm);
    it = boxPairs.erase(it);
  }
}

void PhysicsWorld::Impl::CollectTouchingPairs() {
  const int count = dispatcher.getNumManifolds();
  for (int i = 0; i < count; ++i) {
    const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
    const ColliderEntry* a = EntryOf(manifold.getBody0());
    const ColliderEntry* b = EntryOf(manifold.getBody1());
    // Kinematic pairs have been tested by TestPairs.
    if (a && b && (a->body || b->body)) TouchIfManifoldTouches(manifold);
  }
}

bool PhysicsWorld::Impl::TouchIfManifoldTouches(const btPersistentManifold& manifold) {
  const int points = manifold.getNumContacts();
  if (points == 0) return false;
  ColliderEntry* a = EntryOf(manifold.getBody0());
  ColliderEntry* b = EntryOf(manifold.getBody1());
  if (!a || !b) return false;
  PairKind kind = PairKind::kTrigger;
  if (!a->trigger && !b->trigger) {
    if (!a->body && !b->body) return false;
    kind = PairKind::kContact;
  }
  // A manifold may hold points that do not touch yet. A pair begins with a touching point and
  // lasts while its manifold keeps any point, so a resting contact does not flicker.
  bool touching = false;
  for (int p = 0; p < points && !touching; ++p)
    touching = manifold.getContactPoint(p).getDistance() <= 0;
  if (!touching && !pairs.Touching(*a->collider, *b->collider, kind)) return false;
  pairs.Touch(*a->collider, *b->collider, kind);
  return true;
}

void PhysicsWorld::Impl::Sweep(bool sweptInPairs) {
  for (auto& owned : entries) {
    ColliderEntry& entry = *owned;
    if (!entry.sweeps || (sweptInPairs && entry.SweepsInPairs())) continue;
    const btTransform& to = entry.object->getWorldTransform();
    if (entry.shape.kind == ColliderShape::Kind::kSphere) {
      SweepSphere(entry, FromBt(entry.stepStart.getOrigin()), FromBt(to.getOrigin()));
      continue;
    }
    SweepCallback callback(entry, pairs);
    world.convexSweepTest(entry.btShape.get(), entry.stepStart, to, callback);
  }
}

// The exact test for the commonest mover, a sphere, against the colliders whose bounds its path
// overlaps; the same filters as SweepCallback.
void PhysicsWorld::Impl::SweepSphere(ColliderEntry& self, Vec3 from, Vec3 to) {
  const float radius = self.shape.extents.x;
  const int group = self.Group();
  const int mask = self.trigger ? self.Mask() : self.Mask() & kTriggers;
  candidates.clear();
  CandidateCallback callback(candidates);
  broadphase.aabbTest(ToBt(glm::min(from, to) - Vec3(radius)),
                      ToBt(glm::max(from, to) + Vec3(radius)), callback);
  const SceneObject& object = self.collider->Object();
  for (const ColliderEntry* other : candidates) {
    const btBroadphaseProxy& proxy = *other->object->getBroadphaseHandle();
    if (other == &self || !(proxy.m_collisionFilterGroup & mask) ||
        !(group & proxy.m_collisionFilterMask) || &other->collider->Object() == &object ||
        !SphereSweepTouches(from, to, radius, CoreOf(*other)) ||
        pairs.Touching(*self.collider, *other->collider, PairKind::kTrigger)) {
      continue;
    }
    pairs.Touch(*self.collider, *other->collider, PairKind::kTrigger);
  }
}

void PhysicsWorld::Impl::WriteBack() {
  for (RigidBody* component : bodies) {
    ColliderEntry* entry = component->bound_;
    if (!entry) continue;
    component->force_ = Vec3(0.0f);
    component->torque_ = Vec3(0.0f);
    const btRigidBody& body = *entry->Body();
    const btTransform& transform = body.getWorldTransform();
    const Quat rotation = FromBt(transform.getRotation());
    SceneObject& object = component->Object();
    object.SetRotation(rotation);
    object.SetPosition(FromBt(transform.getOrigin()) - rotation * entry->shape.offset);
    entry->writtenPosition = object.Position();
    entry->writtenRotation = object.Rotation();
    component->velocity_ = FromBt(body.getLinearVelocity());
    component->angularVelocity_ = FromBt(body.getAngularVelocity());
  }
}

void PhysicsWorld::Impl::Step(float dt) {
  BindBodies();
  Sync();
  if (!(dt > 0.0f)) {
    world.updateAabbs();  // detection would have done it; queries need it
    ForgetGivenBounds();
    return;
  }
  ApplyBodyInputs();
  const bool anyBody = std::any_of(bodies.begin(), bodies.end(),
                                   [](const RigidBody* body) { return body->bound_ != nullptr; });
  // Kinematic colliders are marked as movers as their bounds are gathered, bodies once moved.
  Simulate(dt, anyBody);
  if (anyBody) MarkMovers();
  Sweep(!anyBody);
  WriteBack();
  for (auto& entry : entries) {
    entry->stepStart = entry->object->getWorldTransform();
    entry->fresh = false;
  }
  pairs.Commit(started, ended);
  if (!owner.scene_.TearingDown()) Deliver();
}

void PhysicsWorld::Impl::Deliver() {
  events.clear();
  for (const auto& pair : ended) {
    if (pair.kind == PairKind::kTrigger) events.push_back(Snapshot(Event::Type::kLeave, pair));
  }
  for (const auto& pair : started) {
    if (pair.kind == PairKind::kTrigger) events.push_back(Snapshot(Event::Type::kEnter, pair));
  }
  for (const auto& pair : started) {
    if (pair.kind == PairKind::kContact) {
      events.push_back(Snapshot(Event::Type::kCollision, pair));
    }
  }
  for (size_t i = 0; i < events.size(); ++i) {
    if (events[i].type == Event::Type::kLeave) {
      DeliverLeave(events[i]);
    } else {
      DeliverBeginning(events[i]);
    }
  }
}

void PhysicsWorld::Impl::DeliverBeginning(const Event& event) {
  for (int side = 0; side < 2; ++side) {
    Collider* self = (side == 0 ? event.first : event.second).Get();
    Collider* other = (side == 0 ? event.second : event.first).Get();
    // An earlier handler may have ended the pair; then neither side hears of it any more.
    if (!Live(self) || !Live(other) || !pairs.Touching(*self, *other, event.kind)) return;
    if (event.type == Event::Type::kCollision) {
      Tell(*self, *other, [](Behaviour& to, Collider& from) { to.OnCollision(from); });
    } else {
      pairs.MarkEntered(*self, *other, event.kind);
      Tell(*self, *other, [](Behaviour& to, Collider& from) { to.OnTriggerEnter(from); });
    }
  }
}

void PhysicsWorld::Impl::DeliverLeave(const Event& event) {
  auto leave = [](Behaviour& to, Collider& from) { to.OnTriggerLeave(from); };
  if (event.firstEntered && event.first && event.second) Tell(*event.first, *event.second, leave);
  if (event.secondEntered && event.first && event.second) Tell(*event.second, *event.first, leave);
}

PhysicsWorld::PhysicsWorld(Scene& scene) : scene_(scene), impl_(std::make_unique<Impl>(*this)) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::SetGravity(Vec3 gravity) {
  gravity_ = gravity;
  impl_->world.setGravity(ToBt(gravity));
  for (RigidBody* component : impl_->bodies) {
    if (component->bound_ && component->bound_->gravity) {
      component->bound_->Body()->setGravity(ToBt(gravity));
      component->bound_->Body()->activate(true);
    }
  }
}

void PhysicsWorld::PhysicsStep(float scaledDeltaSeconds) {
  impl_->Step(scaledDeltaSeconds);
}

void PhysicsWorld::SyncTransforms() {
  impl_->Sync();
  impl_->world.updateAabbs();
  impl_->ForgetGivenBounds();
}

void PhysicsWorld::Add(Collider& collider) {
  collider.entry_ = &impl_->Create(collider);
}

void PhysicsWorld::Remove(Collider& collider) {
  ColliderEntry* entry = collider.entry_;
  if (!entry) return;
  collider.entry_ = nullptr;
  Impl& impl = *impl_;
  impl.Destroy(*entry);

  if (impl.leaveDepth == impl.leaveBuffers.size()) {
    impl.leaveBuffers.push_back(std::make_unique<Impl::LeaveBuffers>());
  }
  Impl::LeaveBuffers& buffers = *impl.leaveBuffers[impl.leaveDepth];
  buffers.removed.clear();
  buffers.leaves.clear();
  impl.pairs.Remove(collider, buffers.removed);
  if (scene_.TearingDown()) return;
  for (const auto& pair : buffers.removed) {
    if (pair.kind == PairKind::kTrigger)
      buffers.leaves.push_back(Impl::Snapshot(Impl::Event::Type::kLeave, pair));
  }
  ++impl.leaveDepth;
  for (const auto& leave : buffers.leaves)
    impl.DeliverLeave(leave);
  --impl.leaveDepth;
}

void PhysicsWorld::Forget(Collider& collider) {
  impl_->Forget(collider);
}

void PhysicsWorld::Add(RigidBody& body) {
  impl_->bodies.push_back(&body);
  body.inWorld_ = true;
}

void PhysicsWorld::Remove(RigidBody& body) {
  auto& bodies = impl_->bodies;
  bodies.erase(std::remove(bodies.begin(), bodies.end(), &body), bodies.end());
  body.inWorld_ = false;
  impl_->Unbind(body);
}

std::optional<RayHit> PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                            uint32_t excludedLayerMask) const {
  const float length = glm::length(direction);
  if (!(length > 0.0f) || !(maxDistance > 0.0f)) return std::nullopt;
  const Vec3 unit = direction / length;
  // An unlimited ray ends where it leaves the bounds of all colliders.
  btVector3 low;
  btVector3 high;
  impl_->broadphase.getBroadphaseAabb(low, high);
  const float inBounds =
      ReachInBox(origin, unit, FromBt(low) - Vec3(1.0f), FromBt(high) + Vec3(1.0f));
  if (inBounds < 0.0f) return std::nullopt;
  const float reach = std::min(maxDistance, inBounds);
  RayCallback callback(origin, unit, reach, excludedLayerMask);
  impl_->broadphase.rayTest(ToBt(origin), ToBt(origin + unit * reach), callback);
  return callback.nearest;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(Vec3 centre, float radius) {
  std::vector<Collider*> found;
  OverlapSphere(centre, radius, found);
  return found;
}

void PhysicsWorld::OverlapSphere(Vec3 centre, float radius, std::vector<Collider*>& found) {
  found.clear();
  if (!(radius >= 0.0f)) return;
  Impl& impl = *impl_;
  const float reach = std::max(radius, kMinExtent);
  impl.queryCandidates.clear();
  CandidateCallback callback(impl.queryCandidates);
  impl.broadphase.aabbTest(ToBt(centre - Vec3(reach)), ToBt(centre + Vec3(reach)), callback);
  // The exact test of the centre against each shape's core.
  Core point;
  point.a = centre;
  for (const ColliderEntry* entry : impl.queryCandidates) {
    if (!Visible(*entry)) continue;
    const Core core = CoreOf(*entry);
    if (*CoreDistance2(point, core) <= Square(reach + core.radius))
      found.push_back(entry->collider);
  }
  std::sort(found.begin(), found.end(),
            [](const Collider* a, const Collider* b) { return a->Sequence() < b->Sequence(); });
}

size_t PhysicsWorld::ColliderCount() const {
  return impl_->entries.size();
}

size_t PhysicsWorld::TouchingPairCount() const {
  return impl_->pairs.Count();
}

}  // namespace platform
