#include "platform/core/routine.h"

#include <algorithm>

namespace platform {

namespace {
// Seconds waits treat a float residue this small as done, so 30 frames of 1/60 s end a 0.5 s wait.
constexpr float kWaitEpsilon = 1e-5f;
// The frame of the scheduler that is currently resuming or starting a routine.
thread_local uint64_t currentFrame = 0;
}  // namespace

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle self) noexcept {
  auto& promise = self.promise();
  if (promise.continuation) {
    promise.state->leaf = promise.continuation;
    return promise.continuation;
  }
  promise.state->finished = true;
  return std::noop_coroutine();
}

void WaitSeconds::await_suspend(Routine::Handle handle) const noexcept {
  auto* state = handle.promise().state;
  state->wait = detail::RoutineWait::kSeconds;
  state->remainingSeconds = seconds;
  state->waitFrame = currentFrame;
  state->leaf = handle;
}

void NextFrame::await_suspend(Routine::Handle handle) const noexcept {
  auto* state = handle.promise().state;
  state->wait = detail::RoutineWait::kFrame;
  state->waitFrame = currentFrame;
  state->leaf = handle;
}

bool RoutineHandle::Running() const {
  auto state = state_.lock();
  return state && !state->finished && !state->stopped;
}

void RoutineHandle::Stop() {
  if (auto state = state_.lock()) state->stopped = true;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& entry : entries_)
    entry.root.destroy();
}

RoutineHandle RoutineScheduler::Start(const Behaviour* owner, Routine routine, uint64_t frame) {
  Routine::Handle root = routine.Release();
  if (!root) return {};
  auto state = std::make_shared<detail::RoutineState>();
  root.promise().state = state.get();
  state->leaf = root;
  entries_.push_back(Entry{owner, root, state});
  RoutineHandle handle(state);
  const uint64_t outerFrame = currentFrame;
  currentFrame = frame;
  Run(entries_.back());  // may start further routines, so `entries_` may grow during the call
  currentFrame = outerFrame;
  if (resumeDepth_ == 0) Compact();
  return handle;
}

void RoutineScheduler::Run(Entry& entry) {
  auto state = entry.state;  // keeps the state alive if `entries_` reallocates during the step
  state->wait = detail::RoutineWait::kNone;
  state->running = true;
  ++resumeDepth_;
  state->leaf.resume();
  --resumeDepth_;
  state->running = false;
}

void RoutineScheduler::Resume(float scaledDeltaSeconds, uint64_t frame) {
  frame_ = frame;
  currentFrame = frame;
  ++resumeDepth_;
  // Routines started during this pass have run their first step already and wait from now.
  const size_t count = entries_.size();
  for (size_t i = 0; i < count; ++i) {
    auto state = entries_[i].state;
    if (state->finished || state->stopped) continue;
    if (state->waitFrame >= frame) continue;  // began waiting in this very frame
    bool due = false;
    if (state->wait == detail::RoutineWait::kFrame) {
      due = true;
    } else if (state->wait == detail::RoutineWait::kSeconds) {
      state->remainingSeconds -= scaledDeltaSeconds;
      due = state->remainingSeconds <= kWaitEpsilon;
    }
    if (due) Run(entries_[i]);
  }
  --resumeDepth_;
  Compact();
}

void RoutineScheduler::StopOwnedBy(const Behaviour* owner) {
  for (auto& entry : entries_) {
    if (entry.owner == owner) entry.state->stopped = true;
  }
  if (resumeDepth_ == 0) Compact();
}

size_t RoutineScheduler::Count() const {
  return std::count_if(entries_.begin(), entries_.end(), [](const Entry& entry) {
    return !entry.state->finished && !entry.state->stopped;
  });
}

void RoutineScheduler::Compact() {
  auto done = [](const Entry& entry) {
    return (entry.state->finished || entry.state->stopped) && !entry.state->running;
  };
  for (auto& entry : entries_) {
    if (done(entry)) {
      entry.state->stopped = true;
      entry.root.destroy();  // destroys awaited child routines with it
    }
  }
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), done), entries_.end());
}

}  // namespace platform
