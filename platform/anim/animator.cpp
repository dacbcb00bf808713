/*
 * A successful Play makes a state current and sets the clock to zero, and OnFrame then adds
 * DeltaTime to it, so readers can pose from a state and its age. The float parameters are held
 * apart and affect neither.
 */
#include "platform/anim/animator.h"

#include "platform/content/type_registrar.h"
#include "platform/core/log.h"
#include "platform/core/scene_object.h"

#include <fmt/ranges.h>
#include <algorithm>

namespace platform {

void Animator::Play(std::string state) {
  if (!HasState(state)) {
    log::Warn("{}: Animator.Play: unknown state \"{}\"; known: {}", Object().Path(), state,
              fmt::join(states, ", "));
    return;
  }
  currentState_ = std::move(state);
  stateTime_ = 0.0f;
}

bool Animator::HasState(std::string_view state) const {
  return std::find(states.begin(), states.end(), state) != states.end();
}

void Animator::SetFloat(std::string_view name, float value) {
  // The map's transparent std::less<> lets find take the view directly; a std::string is built
  // only when the name is new.
  const auto found = floats_.find(name);
  if (found != floats_.end()) {
    found->second = value;
  } else {
    floats_.emplace(std::string(name), value);
  }
}

float Animator::GetFloat(std::string_view name) const {
  const auto found = floats_.find(name);
  return found != floats_.end() ? found->second : 0.0f;
}

void Animator::OnStart() {
  // A state played before the start is kept, and its clock too.
  if (currentState_.empty() && !states.empty()) currentState_ = states.front();
}

void Animator::OnFrame() {
  stateTime_ += DeltaTime();
}

KELVARRA_REGISTER_TYPE(Animator) {
  t.Field("states", &Animator::states);
  t.Operation("Play", &Animator::Play);
}

}  // namespace platform
