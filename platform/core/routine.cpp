/*
 * Drives coroutines step by step and supplies the memory for their frames. Start takes a frame
 * over from its Routine, runs the first step and keeps it in `entries_`; each Resume call then
 * continues the entries whose wait is over. Both sides meet in RoutineState: awaiters record what
 * is waited for, since which frame, and which coroutine is innermost, and the scheduler reads that
 * to choose what to resume. Stopping only sets a flag, and Compact destroys the frames later.
 */
#include "platform/core/routine.h"

#include <algorithm>
#include <cmath>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define KELVARRA_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVARRA_ASAN 1
#endif
#endif
#ifdef KELVARRA_ASAN
#include <sanitizer/asan_interface.h>
// A block on a free list is poisoned past its link, so that a frame used after its end is caught.
#define KELVARRA_POISON(memory, size) ASAN_POISON_MEMORY_REGION(memory, size)
#define KELVARRA_UNPOISON(memory, size) ASAN_UNPOISON_MEMORY_REGION(memory, size)
#else
#define KELVARRA_POISON(memory, size) ((void)(memory), (void)(size))
#define KELVARRA_UNPOISON(memory, size) ((void)(memory), (void)(size))
#endif

namespace platform {

namespace detail {
namespace {

// Sizes are rounded up to a grain; larger ones than the last class go to the heap each time.
constexpr std::size_t kGrain = 64;
// With 64-byte grains this pools sizes up to 32 * 64 = 2048 bytes.
constexpr std::size_t kClasses = 32;

struct FreeBlock {
  FreeBlock* next;
};

struct FreeLists {
  FreeBlock* heads[kClasses] = {};
  bool alive = true;
  ~FreeLists() {
    alive = false;
    for (std::size_t c = 0; c < kClasses; ++c) {
      while (FreeBlock* block = heads[c]) {
        heads[c] = block->next;
        KELVARRA_UNPOISON(block, (c + 1) * kGrain);
        ::operator delete(block, (c + 1) * kGrain);
      }
    }
  }
};
thread_local FreeLists freeLists;

// The class of a size, or kClasses when it is not pooled.
std::size_t ClassOf(std::size_t size) {
  // Sizes 1 to 64 give class 0 and 65 gives (65 - 1) / 64 = 1, so class c holds blocks of (c + 1)
  // * 64 bytes.
  if (size == 0 || size > kClasses * kGrain) return kClasses;
  return (size - 1) / kGrain;
}

}  // namespace

void* AllocateRoutineMemory(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c == kClasses) return ::operator new(size);
  if (FreeBlock* block = freeLists.heads[c]) {
    freeLists.heads[c] = block->next;
    KELVARRA_UNPOISON(block, (c + 1) * kGrain);
    return block;
  }
  // Takes the whole class size, not `size`, because the block may later serve any size of its
  // class.
  return ::operator new((c + 1) * kGrain);
}

// `size` must fall in the same class as at allocation: nothing else tells which list or heap size
// the block belongs to.
void FreeRoutineMemory(void* memory, std::size_t size) noexcept {
  if (!memory) return;
  const std::size_t c = ClassOf(size);
  if (c == kClasses) {
    ::operator delete(memory, size);
    return;
  }
  if (!freeLists.alive) {
    ::operator delete(memory, (c + 1) * kGrain);
    return;
  }
  auto* block = static_cast<FreeBlock*>(memory);
  block->next = freeLists.heads[c];
  freeLists.heads[c] = block;
  KELVARRA_POISON(reinterpret_cast<char*>(block) + sizeof(FreeBlock),
                  (c + 1) * kGrain - sizeof(FreeBlock));
}

}  // namespace detail

namespace {
constexpr double kCountdownTolerance = 1e-6;  // of the span
}  // namespace

SecondsCountdown::SecondsCountdown(float seconds)
    : remaining_(seconds),
      tolerance_(std::abs(static_cast<double>(seconds)) * kCountdownTolerance) {}

// Three steps of 0.1f off a span of 0.3f leave about 7e-9 rather than 0; the tolerance of 3e-7
// ends the span there instead of a step later. A span of 0 is over at the first step, even one of
// length 0.
bool SecondsCountdown::Step(float seconds) {
  remaining_ -= seconds;
  return remaining_ <= tolerance_;
}

// A finished child passes control straight to its parent, and `leaf` moves up first so that a
// later resume enters the parent, not the ended child. A root has no continuation: it is marked
// finished, and the no-op coroutine returns control to Run.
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
  state->countdown = SecondsCountdown(seconds);
  // Resume passes over a wait begun in the current frame, so the delta of a frame already under
  // way is not counted.
  state->waitFrame = *state->frame;
  state->leaf = handle;
}

void NextFrame::await_suspend(Routine::Handle handle) const noexcept {
  auto* state = handle.promise().state;
  state->wait = detail::RoutineWait::kFrame;
  state->waitFrame = *state->frame;
  state->leaf = handle;
}

bool RoutineHandle::Running() const {
  auto state = state_.lock();
  return state && !state->finished && !state->stopped;
}

// A routine may stop itself through its handle, so its frame is not destroyed here; the current
// step goes on to its next suspension.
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
  auto state =
      std::allocate_shared<detail::RoutineState>(detail::RoutineAllocator<detail::RoutineState>());
  root.promise().state = state.get();
  state->leaf = root;
  state->frame = &frame_;
  entries_.push_back(Entry{owner, root, state});
  RoutineHandle handle(state);
  // Set before Run, because awaits in the first step read it through `state->frame`.
  frame_ = frame;
  Run(entries_.back());  // may start further routines, so `entries_` may grow during the call
  // When started from inside a step, clean-up is left to the outer pass: Compact would shift the
  // entries that Resume is indexing.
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
      due = state->countdown.Step(scaledDeltaSeconds);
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
    // Destroying a coroutine that is not suspended is undefined, so one in the middle of a step is
    // kept for a later call.
    return (entry.state->finished || entry.state->stopped) && !entry.state->running;
  };
  for (auto& entry : entries_) {
    if (done(entry)) {
      entry.state->stopped = true;
      entry.root.destroy();  // destroys awaited child routines with it
    }
  }
  // remove_if keeps the order of the rest, and so the start order that Resume follows.
  entries_.erase(std::remove_if(entries_.begin(), entries_.end(), done), entries_.end());
}

}  // namespace platform
