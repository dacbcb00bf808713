#pragma once
// Routines: step-wise procedures written as C++20 coroutines and run by the scene.
//
//   Routine Blink() {
//     for (int i = 0; i < 3; ++i) {
//       Object().SetActive(false);
//       co_await WaitSeconds(0.2f);
//       Object().SetActive(true);
//       co_await NextFrame();
//     }
//   }
//   RoutineHandle handle = StartRoutine(Blink());
//
// A routine's first step runs at once inside StartRoutine. It ends when its steps end, when its
// handle stops it, or when its owner is destroyed. `co_await OtherRoutine()` runs another routine
// as a step of this one. Member coroutines are safe (the routine never outlives its owner); a
// lambda coroutine must not capture locals by reference.

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

class Behaviour;

// Counts a span of scaled seconds down by the frames' steps. What is left is kept in double, and
// the span is over once no more than a millionth of it is left: the float rounding of the span
// and of the steps counted off it comes to a few parts in ten million of the span, so n steps of
// one length end a span of n such steps, at any step length, time scale or count, while a span
// that is not a whole number of steps still runs into its next step.
class SecondsCountdown {
 public:
  SecondsCountdown() = default;
  explicit SecondsCountdown(float seconds);

  // Counts off a step of `seconds`; true once the span is over.
  bool Step(float seconds);

 private:
  double remaining_ = 0.0;
  double tolerance_ = 0.0;
};

namespace detail {
enum class RoutineWait { kNone, kFrame, kSeconds };

struct RoutineState {
  std::coroutine_handle<> leaf;     // the innermost suspended coroutine, resumed next
  const uint64_t* frame = nullptr;  // the frame of the scheduler that runs the routine
  RoutineWait wait = RoutineWait::kNone;
  SecondsCountdown countdown;  // of a seconds wait
  uint64_t waitFrame = 0;      // frame in which the current wait began
  bool finished = false;
  bool stopped = false;
  bool running = false;
};

// Routine frames and states come from free lists kept per size and thread, so that once as many
// routines have run at once as run now, starting one takes nothing from the heap.
void* AllocateRoutineMemory(std::size_t size);
void FreeRoutineMemory(void* memory, std::size_t size) noexcept;

template <class T>
struct RoutineAllocator {
  using value_type = T;
  RoutineAllocator() = default;
  template <class U>
  RoutineAllocator(const RoutineAllocator<U>&) noexcept {}
  T* allocate(std::size_t count) {
    return static_cast<T*>(AllocateRoutineMemory(count * sizeof(T)));
  }
  void deallocate(T* memory, std::size_t count) noexcept {
    FreeRoutineMemory(memory, count * sizeof(T));
  }
  template <class U>
  bool operator==(const RoutineAllocator<U>&) const noexcept {
    return true;
  }
};
}  // namespace detail

class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct FinalAwaiter {
    bool await_ready() noexcept { return false; }
    std::coroutine_handle<> await_suspend(Handle self) noexcept;
    void await_resume() noexcept {}
  };

  struct promise_type {
    detail::RoutineState* state = nullptr;
    std::coroutine_handle<> continuation;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    // Nothing may throw through a frame.
    void unhandled_exception() { std::terminate(); }

    static void* operator new(std::size_t size) { return detail::AllocateRoutineMemory(size); }
    static void operator delete(void* memory, std::size_t size) noexcept {
      detail::FreeRoutineMemory(memory, size);
    }
  };

  Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
  Routine& operator=(Routine&&) = delete;
  Routine(const Routine&) = delete;
  ~Routine() {
    if (handle_) handle_.destroy();
  }

  // Awaiting a routine runs it as a step of the awaiting one.
  bool await_ready() const noexcept { return !handle_ || handle_.done(); }
  std::coroutine_handle<> await_suspend(Handle parent) noexcept {
    handle_.promise().state = parent.promise().state;
    handle_.promise().continuation = parent;
    handle_.promise().state->leaf = handle_;
    return handle_;
  }
  void await_resume() const noexcept {}

 private:
  explicit Routine(Handle handle) : handle_(handle) {}
  Handle Release() { return std::exchange(handle_, {}); }

  Handle handle_;
  friend class RoutineScheduler;
};

// Suspends until `seconds` of scaled time have passed, counted from the next frame's step on.
// At time scale 0 it never resumes while the scale stays 0.
struct WaitSeconds {
  // A constructor rather than an aggregate: compilers without parenthesised aggregate
  // initialisation (clang before 16) still take WaitSeconds(0.2f).
  explicit WaitSeconds(float waitSeconds) : seconds(waitSeconds) {}

  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

// Suspends until the next frame's routine step, whatever the time scale.
struct NextFrame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(Routine::Handle handle) const noexcept;
  void await_resume() const noexcept {}
};

// Stops a started routine; cheap to copy; does nothing once the routine has ended.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  bool Running() const;
  void Stop();
  explicit operator bool() const { return Running(); }

 private:
  explicit RoutineHandle(std::weak_ptr<detail::RoutineState> state) : state_(std::move(state)) {}
  std::weak_ptr<detail::RoutineState> state_;
  friend class RoutineScheduler;
};

// Runs the routines of one scene; resumes them in the order they were started.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  RoutineScheduler(const RoutineScheduler&) = delete;
  RoutineScheduler& operator=(const RoutineScheduler&) = delete;
  ~RoutineScheduler();

  RoutineHandle Start(const Behaviour* owner, Routine routine, uint64_t frame);
  // Resumes every routine whose wait is over; `frame` is the clock's frame count.
  void Resume(float scaledDeltaSeconds, uint64_t frame);
  void StopOwnedBy(const Behaviour* owner);
  size_t Count() const;

 private:
  struct Entry {
    const Behaviour* owner;
    Routine::Handle root;
    std::shared_ptr<detail::RoutineState> state;
  };
  void Run(Entry& entry);
  void Compact();

  std::vector<Entry> entries_;
  // The frame being stepped, or of the latest start: what a wait begun now counts from.
  uint64_t frame_ = 0;
  int resumeDepth_ = 0;
};

}  // namespace platform
