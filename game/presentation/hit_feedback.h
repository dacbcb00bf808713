#pragma once
// HitFeedback: shows a player what the hits on an enemy do. Each drop of its health bar flashes
// the enemy and floats the damage up from numberPoint; the bar emptying on a normal enemy also
// floats the coins the kill pays ("+10"). Hits within kGatherSeconds of a number add to it rather
// than float one of their own, and numbers start at a few spots around the point by turns, so a
// hail of hits stays readable. It only shows: the game never reads it.

#include "platform/core/behaviour.h"
#include "platform/core/math.h"
#include "platform/core/object_template.h"
#include "platform/core/ref.h"
#include "platform/render/flash.h"
#include "platform/ui/text.h"

#include <string>

namespace game {

class Enemy;

class HitFeedback : public platform::Behaviour {
 public:
  static constexpr double kGatherSeconds = 0.25;

  platform::Ref<Enemy> enemy;
  platform::Ref<platform::Flash> flash;
  // Where the numbers appear, above the head.
  platform::Ref<platform::SceneObject> numberPoint;
  // Effects whose root holds the Text that shows the number; they remove themselves.
  const platform::ObjectTemplate* damageNumber = nullptr;
  const platform::ObjectTemplate* coinNumber = nullptr;

  void OnStart() override;

 private:
  void OnHealthChanged(float before, float after);
  // The number floated, or nullptr without a template.
  platform::Text* Float(const platform::ObjectTemplate* number, const std::string& text);

  int floated_ = 0;
  // The latest damage number, the total it shows and when it was floated.
  platform::Ref<platform::Text> latest_;
  int gathered_ = 0;
  double latestAt_ = 0.0;
};

}  // namespace game
