#pragma once
// UI_RandomForce: one flying coin of the victory bonus. At its first activation it springs from
// SpawnPosition to a random point nearby in about a third of a second, then flies to
// EndPosition, wherever that is at each step, and disappears there. All positions are HUD-space
// positions of the elements' pivots.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/ref.h"
#include "platform/core/routine.h"
#include "platform/ui/hud_rect.h"

namespace game {

class UI_RandomForce : public platform::Behaviour {
 private:
  platform::Vec2 StartPosition{0.0f};  // not read

 public:
  // The intermediate point; drawn anew when the coin starts.
  platform::Vec2 RandomPos{0.0f};
  // Flights to the end point per second of scaled time.
  float Speed = 0.0f;
  // The coin's own element, the one that moves.
  platform::Ref<platform::HudRect> rectTransform;
  platform::Ref<platform::HudRect> SpawnPosition;
  platform::Ref<platform::HudRect> EndPosition;

  // Runs once, at the coin's first activation: a coin activated again stays where it ended.
  void OnStart() override;

 private:
  platform::Routine OutwardFlight();
  platform::Routine InwardFlight();
  void Place(platform::Vec2 from, platform::Vec2 to, float t);
};

}  // namespace game
