#pragma once
// PlayerSelection: turns touches on the board into the player's three tower actions: merge two
// towers of one level into one of the next, move a tower to a free platform, and merge a tower
// tapped twice with any other tower of its level. Taps select; drags carry a tower over the board.
// Every action ends with the board saved.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/physics/physics_world.h"
#include "platform/render/camera.h"

#include <cstdint>
#include <limits>
#include <optional>

namespace platform {
struct RayHit;
}

namespace game {

class Platform;
class Tower;
class TowerManager;

class PlayerSelection : public platform::Behaviour {
 public:
  // The camera through which touch rays are cast.
  platform::Ref<platform::Camera> _Camera;
  // The tower chosen by the first tap of a selection.
  platform::Ref<Tower> Tower1;
  // The partner chosen by a second tap, or the last tower the dragged tower was carried over.
  platform::Ref<Tower> Tower2;
  // The tower being dragged.
  platform::Ref<Tower> DraggetTower;
  // Found in the scene before the first frame.
  platform::Ref<TowerManager> _TowerManager;
  // From the start to the end of a drag gesture.
  bool TowerDrag = false;

  // The layer of towers at rest, and the layer touch rays pass through (a carried tower's).
  static constexpr int kTowerLayer = 0;
  static constexpr int kCarriedLayer = 2;
  // What touch rays pass through: the carried layer, and shots in flight, which have a layer of
  // their own (platform::kProjectileLayer) and must not take a touch meant for the board.
  static constexpr uint32_t kTouchRayPassesThrough =
      platform::LayerBit(kCarriedLayer) | platform::LayerBit(platform::kProjectileLayer);
  // The height at which a carried tower floats over the point under the finger.
  static constexpr float kCarryHeight = 1.5f;

  void OnStart() override;
  void OnFrame() override;

  // Bound to the begin and the end of a drag gesture on the screen.
  void OnBeginDrag();
  void OnEndDrag();
  // The drag step, every frame while TowerDrag is set.
  void DragTower();

 private:
  // What the touch ray hit first, on every layer but the carried one.
  struct TouchHit {
    platform::Vec3 point{0.0f};
    Tower* tower = nullptr;        // the hit collider's own object carries a tower
    Platform* platform = nullptr;  // else a platform
  };
  std::optional<TouchHit> CastTouchRay() const;

  void Select();
  void DoubleClickUpgrade(Tower& tower);
  void UpgradeTower(Tower& tower1, Tower& tower2);
  void MoveTower(Tower& tower, Platform& place);
  void ResetSelection();
  // A drop that merges nothing and has no free platform to go to: the carried tower goes back
  // to the platform it never left, at rest and unhighlighted, and the selection ends.
  void PutBack(Tower& tower);

  // The last free platform over which a dragged tower was carried; never cleared.
  platform::Ref<Platform> LastSelectedPlatform;
};

}  // namespace game
