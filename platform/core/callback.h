#pragma once
// Code-side multicast callback lists, and the subscriptions that listen to them.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

namespace detail {
// What a subscription needs of its list: removal by the id the list gave it.
class ListenerList {
 public:
  virtual ~ListenerList() = default;
  virtual void Remove(uint64_t id) = 0;
};
}  // namespace detail

// One listening: it ends when the subscription is reset, assigned over or destroyed, and is
// safe to end after its list is gone. Subscriptions are the one way to stop listening, so an id
// can never reach a list other than the one that made it.
class [[nodiscard]] Subscription {
 public:
  Subscription() = default;
  Subscription(Subscription&& other) noexcept
      : list_(std::move(other.list_)), id_(std::exchange(other.id_, 0)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      list_ = std::move(other.list_);
      id_ = std::exchange(other.id_, 0);
    }
    return *this;
  }
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { Reset(); }

  // Stops listening now; does nothing when already ended.
  void Reset() {
    if (id_ == 0) return;
    if (auto list = list_.lock()) list->Remove(id_);
    list_.reset();
    id_ = 0;
  }
  bool Active() const { return id_ != 0 && !list_.expired(); }

 private:
  Subscription(std::weak_ptr<detail::ListenerList> list, uint64_t id)
      : list_(std::move(list)), id_(id) {}

  std::weak_ptr<detail::ListenerList> list_;
  uint64_t id_ = 0;
  template <class... Args>
  friend class Callback;
};

template <class... Args>
class Callback;

// The listening side of a Callback: subscribe and count, never invoke. An owner keeps its
// Callback to itself and hands out this view, so only the owner raises its event. A view is
// valid as long as its list.
template <class... Args>
class Listenable {
 public:
  using Handler = std::function<void(Args...)>;

  // Calls `handler` at every Invoke of the list until the returned subscription ends.
  Subscription Subscribe(Handler handler) const { return list_->Subscribe(std::move(handler)); }
  // Subscribers that will be called by the next Invoke.
  size_t Count() const { return list_->Count(); }

 private:
  explicit Listenable(Callback<Args...>& list) : list_(&list) {}

  Callback<Args...>* list_;
  friend class Callback<Args...>;
};

// Subscribers are called in subscription order over the list as it stood when Invoke began: a
// subscriber may end its own or another's subscription, or subscribe a new one, while it runs;
// the change applies from the next Invoke. Invoking an empty list does nothing. Invoke allocates
// nothing: changes made during it are held back until it ends.
template <class... Args>
class Callback {
 public:
  using Handler = std::function<void(Args...)>;

  Callback() : core_(std::make_shared<Core>()) {}
  // Destroyed by one of its own handlers, the list keeps its core until that Invoke ends.
  ~Callback() {
    if (core_->invoking > 0) core_->orphan = std::move(core_);
  }
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;

  // Calls `handler` at every Invoke until the returned subscription ends.
  Subscription Subscribe(Handler handler) {
    const uint64_t id = core_->nextId++;
    // A deque keeps running handlers where they are while new ones are appended.
    core_->handlers.emplace_back(id, std::move(handler));
    return Subscription(core_, id);
  }

  // The subscribe-only view of this list, for everyone but its owner.
  Listenable<Args...> View() { return Listenable<Args...>(*this); }

  void Invoke(Args... args) const {
    Core& core = *core_;
    const size_t count = core.handlers.size();
    if (count == 0) return;
    // A handler may destroy the object that owns this list: from here on only `core` is used,
    // which then lives on (orphan) until the outermost Invoke ends.
    ++core.invoking;
    for (size_t i = 0; i < count; ++i)
      core.handlers[i].second(args...);
    if (--core.invoking == 0) {
      core.ApplyRemovals();
      if (core.orphan) {
        const std::shared_ptr<Core> last = std::move(core.orphan);  // the core's last owner
      }
    }
  }

  // Subscribers that will be called by the next Invoke.
  size_t Count() const {
    size_t count = 0;
    for (const auto& entry : core_->handlers) {
      const auto& pending = core_->pendingRemovals;
      count += std::find(pending.begin(), pending.end(), entry.first) == pending.end() ? 1 : 0;
    }
    return count;
  }
  // Ends every subscription to this list; their Subscription objects then do nothing.
  void Clear() {
    if (core_->invoking > 0) {
      for (const auto& entry : core_->handlers)
        core_->pendingRemovals.push_back(entry.first);
    } else {
      core_->handlers.clear();
    }
  }

 private:
  struct Core final : detail::ListenerList {
    void Remove(uint64_t id) override {
      if (invoking > 0) {
        pendingRemovals.push_back(id);
        return;
      }
      for (auto it = handlers.begin(); it != handlers.end(); ++it) {
        if (it->first == id) {
          handlers.erase(it);
          return;
        }
      }
    }
    void ApplyRemovals() {
      auto removals = std::move(pendingRemovals);
      pendingRemovals.clear();
      for (uint64_t id : removals)
        Remove(id);
    }

    std::deque<std::pair<uint64_t, Handler>> handlers;
    std::vector<uint64_t> pendingRemovals;
    uint64_t nextId = 1;
    int invoking = 0;
    std::shared_ptr<Core> orphan;  // set while running Invokes outlive the list
  };
  std::shared_ptr<Core> core_;
};

}  // namespace platform
