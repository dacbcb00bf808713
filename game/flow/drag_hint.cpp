/*
 * Loops the hand between its own tower and a possible merge partner. OnStart saves the resting
 * place, and ShowDrag then calls GlideTo each frame of a stroke. GlideTo looks the partner up
 * afresh, so a tower that moves, merges or disappears takes effect in mid-stroke.
 */
#include "game/flow/drag_hint.h"

#include "game/board/tower.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"

#include <limits>

namespace game {

void DragHint::OnStart() {
  if (!Hand) return;
  restLocal_ = Hand->LocalPosition();
  StartRoutine(ShowDrag());
}

const Tower* DragHint::Partner() const {
  const Tower* own = Object().GetInParent<Tower>();
  if (!own) return nullptr;
  const Tower* nearest = nullptr;
  float nearestDistance = std::numeric_limits<float>::infinity();
  for (const Tower* tower : GetScene().FindAll<Tower>()) {
    if (tower == own || tower->TowerLevel != own->TowerLevel) continue;
    const float distance = platform::Distance(tower->Object().Position(), own->Object().Position());
    if (distance < nearestDistance) {
      nearest = tower;
      nearestDistance = distance;
    }
  }
  return nearest;
}

bool DragHint::GlideTo(float t) {
  const Tower* partner = Partner();
  if (!Hand || !partner) return false;
  const platform::Vec3 rest = Object().TransformPoint(restLocal_);
  // Measured between the towers and not from the hand, so the hand ends with the same offset over
  // the partner.
  const platform::Vec3 way = partner->Object().Position() - Object().Position();
  Hand->SetPosition(rest + way * platform::SmoothStep(0.0f, 1.0f, t));
  return true;
}

platform::Routine DragHint::ShowDrag() {
  for (;;) {
    if (Hand) Hand->SetLocalPosition(restLocal_);
    co_await platform::WaitSeconds(RestSeconds);
    for (float t = 0.0f; t < 1.0f;) {
      // A stroke time of 0 jumps straight to the end and avoids the division. With 1.2 s, t is
      // 0.25 after 0.3 s, which eases to about 0.16 of the way.
      t = StrokeSeconds > 0.0f ? platform::Clamp(t + DeltaTime() / StrokeSeconds, 0.0f, 1.0f)
                               : 1.0f;
      if (!GlideTo(t)) break;
      co_await platform::NextFrame();
    }
    co_await platform::WaitSeconds(RestSeconds);
  }
}

KELVARRA_REGISTER_TYPE(DragHint) {
  t.Field("Hand", &DragHint::Hand);
  t.Field("StrokeSeconds", &DragHint::StrokeSeconds);
  t.Field("RestSeconds", &DragHint::RestSeconds);
}

}  // namespace game
