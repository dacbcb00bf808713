#pragma once
// Code-side multicast callback lists.

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace platform {

using SubscriptionId = uint64_t;

// Subscribers are called in subscription order over a snapshot taken when Invoke begins: a
// subscriber may unsubscribe itself or another, or subscribe a new one, while it runs; the
// change applies from the next Invoke. Invoking an empty list does nothing.
template <class... Args>
class Callback {
 public:
  using Handler = std::function<void(Args...)>;

  Callback() : core_(std::make_shared<Core>()) {}
  Callback(const Callback&) = delete;
  Callback& operator=(const Callback&) = delete;

  SubscriptionId Subscribe(Handler handler) {
    const SubscriptionId id = core_->nextId++;
    core_->handlers.emplace_back(id, std::move(handler));
    return id;
  }

  // Unknown or already removed ids are ignored.
  void Unsubscribe(SubscriptionId id) {
    auto& handlers = core_->handlers;
    for (auto it = handlers.begin(); it != handlers.end(); ++it) {
      if (it->first == id) {
        handlers.erase(it);
        return;
      }
    }
  }

  void Invoke(Args... args) const {
    if (core_->handlers.empty()) return;
    const auto snapshot = core_->handlers;
    for (const auto& entry : snapshot)
      entry.second(args...);
  }

  size_t Count() const { return core_->handlers.size(); }
  void Clear() { core_->handlers.clear(); }

 private:
  struct Core {
    std::vector<std::pair<SubscriptionId, Handler>> handlers;
    SubscriptionId nextId = 1;
  };
  std::shared_ptr<Core> core_;

  template <class... A>
  friend class ScopedSubscription;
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
      if (auto core = weak.lock()) {
        auto& handlers = core->handlers;
        for (auto it = handlers.begin(); it != handlers.end(); ++it) {
          if (it->first == id) {
            handlers.erase(it);
            return;
          }
        }
      }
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
