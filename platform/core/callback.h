#pragma once
// Code-side multicast callback lists.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

using SubscriptionId = uint64_t;

// Subscribers are called in subscription order over the list as it stood when Invoke began: a
// subscriber may unsubscribe itself or another, or subscribe a new one, while it runs; the
// change applies from the next Invoke. Invoking an empty list does nothing. Invoke allocates
// nothing: changes made during it are held back until it ends.
template <class... Args>
class Callback {
 public:
  using Handler = std::function<void(Args...)>;

  Callback() : core_(std::make_shared<Core>()) {}
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;

  SubscriptionId Subscribe(Handler handler) {
    const SubscriptionId id = core_->nextId++;
    // A deque keeps running handlers where they are while new ones are appended.
    core_->handlers.emplace_back(id, std::move(handler));
    return id;
  }

  // Unknown or already removed ids are ignored.
  void Unsubscribe(SubscriptionId id) { core_->Remove(id); }

  void Invoke(Args... args) const {
    Core& core = *core_;
    const size_t count = core.handlers.size();
    if (count == 0) return;
    auto keepAlive = core_;  // a handler may destroy the object that owns this list
    ++core.invoking;
    for (size_t i = 0; i < count; ++i)
      core.handlers[i].second(args...);
    if (--core.invoking == 0) core.ApplyRemovals();
  }

  size_t Count() const {
    size_t count = 0;
    for (const auto& entry : core_->handlers) {
      const auto& pending = core_->pendingRemovals;
      count += std::find(pending.begin(), pending.end(), entry.first) == pending.end() ? 1 : 0;
    }
    return count;
  }
  void Clear() {
    if (core_->invoking > 0) {
      for (const auto& entry : core_->handlers)
        core_->pendingRemovals.push_back(entry.first);
    } else {
      core_->handlers.clear();
    }
  }

 private:
  struct Core {
    void Remove(SubscriptionId id) {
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
      for (SubscriptionId id : removals)
        Remove(id);
    }

    std::deque<std::pair<SubscriptionId, Handler>> handlers;
    std::vector<SubscriptionId> pendingRemovals;
    SubscriptionId nextId = 1;
    int invoking = 0;
  };
  std::shared_ptr<Core> core_;

  friend class Subscription;
};

// Unsubscribes when it goes out of scope; safe if the callback list is gone first.
class Subscription {
 public:
  Subscription() = default;
  template <class... Args>
  Subscription(Callback<Args...>& callback, typename Callback<Args...>::Handler handler) {
    const SubscriptionId id = callback.Subscribe(std::move(handler));
    std::weak_ptr<typename Callback<Args...>::Core> weak = callback.core_;
    cancel_ = [weak, id] {
      if (auto core = weak.lock()) core->Remove(id);
    };
  }
  Subscription(Subscription&& other) noexcept : cancel_(std::exchange(other.cancel_, {})) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      Reset();
      cancel_ = std::exchange(other.cancel_, {});
    }
    return *this;
  }
  ~Subscription() { Reset(); }

  void Reset() {
    if (cancel_) std::exchange(cancel_, {})();
  }

 private:
  std::function<void()> cancel_;
};

}  // namespace platform
