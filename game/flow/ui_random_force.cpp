/*
 * Moves one HUD element in two straight flights: out from its start to a random point, then in to
 * EndPosition, after which its object is switched off. OnStart picks the point and starts the
 * first routine, which starts the second. Both routines move the element through Place, with a
 * progress t that grows with the frame time.
 */
#include "game/flow/ui_random_force.h"

#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/core/scene_object.h"

#include <optional>
#include <string>

namespace game {

void UI_RandomForce::OnStart() {
  if (!rectTransform) return;
  if (SpawnPosition) rectTransform->SetHudPosition(SpawnPosition->HudPosition());
  platform::Random& random = GetEngine().GetRandom();
  const platform::Vec2 at = rectTransform->HudPosition();
  // Whole-number offsets from -300 to 299 on each axis, around the spawn point if there is one.
  RandomPos.x = at.x + static_cast<float>(random.Range(-300, 300));
  RandomPos.y = at.y + static_cast<float>(random.Range(-300, 300));
  StartRoutine(OutwardFlight());
}

// HUD elements are flat: there is no depth coordinate to hold at 0.
void UI_RandomForce::Place(platform::Vec2 from, platform::Vec2 to, float t) {
  if (rectTransform)
    rectTransform->SetHudPosition(from + (to - from) * platform::Clamp(t, 0.0f, 1.0f));
}

platform::Routine UI_RandomForce::OutwardFlight() {
  const platform::Vec2 start =
      SpawnPosition ? SpawnPosition->HudPosition() : rectTransform->HudPosition();
  float t = 0.0f;
  for (;;) {
    t += 3.0f * DeltaTime();
    // Placed before the test, so the last step, clamped by Place, still lands on RandomPos: frames
    // of 0.1 s give t = 0.3, 0.6, 0.9 and 1.2, the last one drawn as 1.
    Place(start, RandomPos, t);
    if (t >= 1.0f) {
      StartRoutine(InwardFlight());
      co_return;
    }
    co_await platform::NextFrame();
  }
}

platform::Routine UI_RandomForce::InwardFlight() {
  const platform::Vec2 start = rectTransform ? rectTransform->HudPosition() : RandomPos;
  float t = 0.0f;
  for (;;) {
    t += Speed * DeltaTime();
    // The target is read at each step, so a moving EndPosition is still met. Without one the
    // element waits in place until t reaches 1 and is then hidden.
    Place(start, EndPosition ? EndPosition->HudPosition() : start, t);
    if (t >= 1.0f) {
      Object().SetActive(false);
      co_return;
    }
    co_await platform::NextFrame();
  }
}

KELVARRA_REGISTER_TYPE(UI_RandomForce) {
  t.Field("RandomPos", &UI_RandomForce::RandomPos);
  t.Field("Speed", &UI_RandomForce::Speed);
  t.Field("rectTransform", &UI_RandomForce::rectTransform);
  t.Field("SpawnPosition", &UI_RandomForce::SpawnPosition);
  t.Field("EndPosition", &UI_RandomForce::EndPosition);
  t.Check([](const UI_RandomForce& coin) -> std::optional<std::string> {
    // The negated comparison refuses NaN as well as 0 and negative values.
    if (!(coin.Speed > 0.0f)) return "Speed: must be above 0, or the coin never reaches its end";
    return std::nullopt;
  });
}

}  // namespace game
