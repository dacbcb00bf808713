/*
 * Start-up, the button and the end of the level all choose a speed through Apply, which sets the
 * field, the engine's clock, the store and the label together. OnStart checks the stored value
 * against kSpeeds before using it, since Apply itself takes what it is given. OnDestroy resets the
 * clock alone, so the stored choice is there for the next scene.
 */
#include "game/flow/game_speed.h"

#include "game/common/keys.h"
#include "game/common/progress.h"
#include "platform/content/type_registrar.h"
#include "platform/core/engine.h"

#include <algorithm>
#include <iterator>
#include <string>

namespace game {

namespace {
bool IsSpeed(int speed) {
  return std::find(std::begin(GameSpeed::kSpeeds), std::end(GameSpeed::kSpeeds), speed) !=
         std::end(GameSpeed::kSpeeds);
}
}  // namespace

void GameSpeed::OnStart() {
  const int stored = Progress(*this).GetInt(keys::kGameSpeed, 1);
  Apply(IsSpeed(stored) ? stored : 1);
}

void GameSpeed::OnDestroy() {
  GetEngine().GetClock().SetStepsPerFrame(1);
}

void GameSpeed::NextSpeed() {
  // From 2 the next element, 4, is applied; from 4 `at + 1` is the end of the list, so the cycle
  // returns to 1. The first test covers a speed that is not in the list, where `at + 1` must not
  // be formed.
  const auto* at = std::find(std::begin(kSpeeds), std::end(kSpeeds), speed_);
  Apply(at == std::end(kSpeeds) || at + 1 == std::end(kSpeeds) ? kSpeeds[0] : *(at + 1));
}

void GameSpeed::NormalSpeed() {
  Apply(1);
}

void GameSpeed::Apply(int speed) {
  speed_ = speed;
  GetEngine().GetClock().SetStepsPerFrame(speed);
  // Written only when it changes: a player who never presses the button has no such key.
  platform::PrefsStore& progress = Progress(*this);
  if (progress.GetInt(keys::kGameSpeed, 1) != speed) progress.SetInt(keys::kGameSpeed, speed);
  if (Label) Label->text = "\u00d7" + std::to_string(speed);
}

KELVARRA_REGISTER_TYPE(GameSpeed) {
  t.Field("Label", &GameSpeed::Label);
  t.Operation("NextSpeed", &GameSpeed::NextSpeed);
  t.Operation("NormalSpeed", &GameSpeed::NormalSpeed);
}

}  // namespace game
