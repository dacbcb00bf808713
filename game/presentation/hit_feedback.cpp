#include "game/presentation/hit_feedback.h"

#include "game/enemies/enemy.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

#include <cmath>

namespace game {

namespace {

// Sideways steps of successive numbers, world units.
constexpr float kSteps[] = {0.0f, 0.35f, -0.35f};

}  // namespace

void HitFeedback::OnStart() {
  if (!enemy || !enemy->HealthBar) return;
  Listen(enemy->HealthBar->OnValueChanged,
         [this](float before, float after) { OnHealthChanged(before, after); });
}

void HitFeedback::OnHealthChanged(float before, float after) {
  if (!(after < before)) return;
  if (flash) flash->Trigger();
  Float(damageNumber, std::to_string(static_cast<int>(std::lround(before - after))));
  if (after <= 0.0f && enemy && !enemy->IsBoss) {
    std::string coins = "+";
    coins += std::to_string(enemy->KillReward());
    Float(coinNumber, coins);
  }
}

void HitFeedback::Float(const platform::ObjectTemplate* number, const std::string& text) {
  if (!number) return;
  const platform::SceneObject& from = numberPoint ? *numberPoint : Object();
  const float step = kSteps[floated_++ % std::size(kSteps)];
  platform::SceneObject& shown = GetScene().Instantiate(
      *number, from.Position() + platform::Vec3(step, 0.0f, 0.0f), {1, 0, 0, 0});
  if (auto* label = shown.Get<platform::Text>()) label->text = text;
}

KELVARRA_REGISTER_TYPE(HitFeedback) {
  t.Field("enemy", &HitFeedback::enemy);
  t.Field("flash", &HitFeedback::flash);
  t.Field("numberPoint", &HitFeedback::numberPoint);
  t.Field("damageNumber", &HitFeedback::damageNumber);
  t.Field("coinNumber", &HitFeedback::coinNumber);
}

}  // namespace game
