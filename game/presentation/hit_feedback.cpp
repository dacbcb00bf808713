/*
 * Listens to an enemy's health bar and turns each fall in its value into a flash and a floating
 * number. OnHealthChanged either adds the damage to the latest number or has Float create a new
 * one, whose label it keeps for the hits that follow.
 */
#include "game/presentation/hit_feedback.h"

#include "game/enemies/enemy.h"
#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

#include <cmath>

namespace game {

namespace {

// Where successive numbers start around the point, world units: a handful of spots right, left
// and a little higher, so the numbers of quick hits stand apart.
constexpr platform::Vec3 kSteps[] = {
    {0.0f, 0.0f, 0.0f}, {0.7f, 0.3f, 0.0f}, {-0.7f, 0.15f, 0.0f}, {0.4f, 0.65f, 0.0f},
    {-0.4f, 0.5f, 0.0f}};

}  // namespace

void HitFeedback::OnStart() {
  if (!enemy || !enemy->HealthBar) return;
  Listen(enemy->HealthBar->OnValueChanged,
         [this](float before, float after) { OnHealthChanged(before, after); });
}

void HitFeedback::OnHealthChanged(float before, float after) {
  // Healing and unchanged values end here; the negated test also stops a NaN.
  if (!(after < before)) return;
  if (flash) flash->Trigger();
  // Each hit is rounded before it is gathered, so two hits of 1.4 show 2, not 3.
  const int damage = static_cast<int>(std::lround(before - after));
  const double now = GetEngine().GetClock().Time();
  // The window runs from the number's creation and a gathered hit does not extend it: with hits at
  // 0, 0.2 and 0.3 s, the third starts a new number.
  if (latest_ && now - latestAt_ < kGatherSeconds) {
    gathered_ += damage;
    latest_->text = std::to_string(gathered_);
  } else {
    gathered_ = damage;
    latest_ = Float(damageNumber, std::to_string(damage));
    latestAt_ = now;
  }
  if (after <= 0.0f && enemy && !enemy->IsBoss) {
    std::string coins = "+";
    coins += std::to_string(enemy->KillReward());
    Float(coinNumber, coins);
  }
}

platform::Text* HitFeedback::Float(const platform::ObjectTemplate* number,
                                   const std::string& text) {
  if (!number) return nullptr;
  const platform::SceneObject& from = numberPoint ? *numberPoint : Object();
  // Damage and coin numbers share the counter, so a coin number takes the spot after the last
  // damage number; the sixth number is back at the first spot.
  const platform::Vec3 step = kSteps[floated_++ % std::size(kSteps)];
  platform::SceneObject& shown =
      GetScene().Instantiate(*number, from.Position() + step, {1, 0, 0, 0});
  // If the root has no Text the effect still appears, but the null result makes the next hit float
  // a new number.
  auto* label = shown.Get<platform::Text>();
  if (label) label->text = text;
  return label;
}

KELVARRA_REGISTER_TYPE(HitFeedback) {
  t.Field("enemy", &HitFeedback::enemy);
  t.Field("flash", &HitFeedback::flash);
  t.Field("numberPoint", &HitFeedback::numberPoint);
  t.Field("damageNumber", &HitFeedback::damageNumber);
  t.Field("coinNumber", &HitFeedback::coinNumber);
}

}  // namespace game
