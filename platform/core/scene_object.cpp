/*
 * Stores only the placement relative to the parent and works out world values on request by
 * recursing up the parent chain, so moving an object moves its subtree with nothing to refresh.
 * World setters convert back into the parent's space before storing. Parent links and child lists
 * change together when an object moves in the hierarchy, and the active state is then recomputed.
 * That state, unlike the transform, is cached in each object and pushed down the tree, calling
 * component hooks where it flips.
 */
#include "platform/core/scene_object.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"

#include <algorithm>

namespace platform {

SceneObject::SceneObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), handle_(scene.handles_.Register(this)) {}

// Reads the scene to give the handle back, so the scene's handle table must outlive the object.
SceneObject::~SceneObject() {
  scene_->handles_.Release(handle_);
}

std::string SceneObject::Path() const {
  return parent_ ? parent_->Path() + "/" + name_ : name_;
}

Mat4 SceneObject::LocalToWorld() const {
  // Read from right to left: a point is scaled, then rotated, then moved.
  Mat4 local = glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
               glm::scale(Mat4(1.0f), localScale_);
  return parent_ ? parent_->LocalToWorld() * local : local;
}

Vec3 SceneObject::Position() const {
  return parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
}

Vec3 SceneObject::TransformPoint(Vec3 localPoint) const {
  return Vec3(LocalToWorld() * Vec4(localPoint, 1.0f));
}

// Inverts the parent's matrix, so scale counts too: under an unrotated parent at x = 10 with scale
// 2, world x = 14 is stored as local x = 2. A zero scale in the chain has no inverse.
void SceneObject::SetPosition(Vec3 position) {
  localPosition_ =
      parent_ ? Vec3(glm::inverse(parent_->LocalToWorld()) * Vec4(position, 1.0f)) : position;
}

Quat SceneObject::Rotation() const {
  // Normalizing at each level keeps rounding errors from building up along a deep chain.
  return parent_ ? glm::normalize(parent_->Rotation() * localRotation_) : localRotation_;
}

void SceneObject::SetRotation(Quat rotation) {
  rotation = glm::normalize(rotation);
  localRotation_ =
      parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * rotation) : rotation;
}

Vec3 SceneObject::LossyScale() const {
  return parent_ ? parent_->LossyScale() * localScale_ : localScale_;
}

void SceneObject::LookAt(Vec3 worldPoint, Vec3 up) {
  SetRotation(LookRotation(worldPoint - Position(), up));
}

// The side on which the delta is multiplied picks the axes: on the right it turns about the
// object's own, on the left about the world's.
void SceneObject::Rotate(Vec3 eulerDegrees, Space space) {
  const Quat delta = QuatFromEuler(eulerDegrees);
  if (space == Space::kSelf) {
    localRotation_ = glm::normalize(localRotation_ * delta);
  } else {
    SetRotation(delta * Rotation());
  }
}

// In self space the delta is rotated but not scaled, so its length stays in world units even under
// a scaled parent.
void SceneObject::Translate(Vec3 delta, Space space) {
  SetPosition(Position() + (space == Space::kSelf ? Rotation() * delta : delta));
}

void SceneObject::MoveTowards(Vec3 target, float maxDistance) {
  SetPosition(platform::MoveTowards(Position(), target, maxDistance));
}

// Starts at the parent of `other`, so an object is not its own ancestor; null gives false.
bool SceneObject::IsAncestorOf(const SceneObject* other) const {
  for (const SceneObject* p = other ? other->parent_ : nullptr; p; p = p->parent_) {
    if (p == this) return true;
  }
  return false;
}

// Leaves the object in no list, with the cached active state untouched; SetParent completes the
// move.
void SceneObject::RemoveFromParent() {
  auto& siblings = parent_ ? parent_->children_ : scene_->roots_;
  siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  parent_ = nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorld) {
  // Rejects a cycle, which would make the walks up the parent chain endless. Null passes both
  // tests, so the parent can be dereferenced in the message.
  if (parent == this || IsAncestorOf(parent)) {
    log::Error("SceneObject::SetParent: {} cannot be put under its own descendant {}", Path(),
               parent->Path());
    return;
  }
  // The world placement has to be read before the parent changes, as it is computed through the
  // old one.
  const Vec3 worldPosition = Position();
  const Quat worldRotation = Rotation();
  const Vec3 worldScale = LossyScale();
  RemoveFromParent();
  parent_ = parent;
  (parent ? parent->children_ : scene_->roots_).push_back(this);
  if (keepWorld) {
    SetPosition(worldPosition);
    SetRotation(worldRotation);
    const Vec3 parentScale = parent ? parent->LossyScale() : Vec3(1.0f);
    // Divides by the size of the parent's scale and puts its sign back: world 6 under parent -2
    // gives 6 / 2 * -1 = -3. The floor keeps a zero axis from dividing by zero; its sign of 0 then
    // makes the local scale 0.
    localScale_ =
        worldScale / glm::max(glm::abs(parentScale), Vec3(1e-6f)) * glm::sign(parentScale);
  }
  UpdateActiveInHierarchy(parent ? parent->activeInHierarchy_ : true);
}

size_t SceneObject::ChildCount() const {
  return std::count_if(children_.begin(), children_.end(),
                       [](const SceneObject* child) { return !child->destroying_; });
}

SceneObject* SceneObject::Child(size_t index) const {
  for (SceneObject* child : children_) {
    // Skipped children use up no index: with A, B being destroyed and C, index 1 gives C.
    if (child->destroying_) continue;
    if (index-- == 0) return child;
  }
  return nullptr;
}

// Returns a copy, so the hierarchy may change while the caller loops over it.
std::vector<SceneObject*> SceneObject::Children() const {
  std::vector<SceneObject*> counted;
  for (SceneObject* child : children_) {
    if (!child->destroying_) counted.push_back(child);
  }
  return counted;
}

SceneObject* SceneObject::FindChild(std::string_view path) const {
  const size_t slash = path.find('/');
  const std::string_view head = path.substr(0, slash);
  for (SceneObject* child : children_) {
    if (child->destroying_ || child->name_ != head) continue;
    // "A/B" looks for A here, then for "B" inside it. The first A decides: if it has no B, later
    // siblings named A are not tried.
    return slash == std::string_view::npos ? child : child->FindChild(path.substr(slash + 1));
  }
  return nullptr;
}

void SceneObject::SetActive(bool active) {
  activeSelf_ = active;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void SceneObject::UpdateActiveInHierarchy(bool parentActive) {
  const bool now = parentActive && activeSelf_;
  // Descendants depend on this object only through this value, so an unchanged one ends the walk
  // here.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  // Indexed because a hook may add components and reallocate the vector; the reference stays good,
  // as it points to the component and not to the vector's slot.
  for (size_t i = 0; i < components_.size(); ++i) {
    Behaviour& component = *components_[i];
    if (!component.created_) continue;
    if (now) {
      if (!component.started_ && component.enabled_) scene_->QueueStart(component);
      component.OnActivate();
    } else {
      component.OnDeactivate();
    }
  }
  for (size_t i = 0; i < children_.size(); ++i)
    children_[i]->UpdateActiveInHierarchy(now);
}

Behaviour& SceneObject::AddComponent(std::unique_ptr<Behaviour> component) {
  Behaviour& ref = *component;
  ref.object_ = this;
  components_.push_back(std::move(component));
  // A remembered "none" may be wrong now that there is one more component.
  cachedType_ = nullptr;
  scene_->Register(ref);
  return ref;
}

}  // namespace platform
