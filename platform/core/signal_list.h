#pragma once
// A list of no-argument actions: bindings set by designers in content, and listeners added by
// code. Buttons hold one for their click.

#include "platform/core/callback.h"

#include <functional>
#include <string>
#include <vector>

namespace platform {

// One designer-made binding: what it calls, as written in content, and the resolved action.
struct SignalBinding {
  std::string target;     // object path within the file, e.g. "Canvas/Pause"
  std::string component;  // component type, empty for the built-in show/hide
  std::string operation;  // operation name, or "Show" / "Hide"
  std::string argument;   // constant argument as written, empty for none
  std::function<void()> action;
};

class SignalList {
 public:
  // Invokes the designer bindings in their order, then the code listeners in theirs (see
  // Callback for changes made while it runs).
  void Invoke() const {
    // Bindings come from content and stay put; the index guards against a list cleared meanwhile.
    for (size_t i = 0; i < bindings_.size(); ++i) {
      if (bindings_[i].action) bindings_[i].action();
    }
    listeners_.Invoke();
  }

  // Calls `listener` after the bindings at every Invoke until the returned subscription ends.
  Subscription AddListener(std::function<void()> listener) {
    return listeners_.Subscribe(std::move(listener));
  }
  // Ends every code listener's subscription; designer bindings stay.
  void RemoveAllListeners() { listeners_.Clear(); }

  void AddBinding(SignalBinding binding) { bindings_.push_back(std::move(binding)); }
  const std::vector<SignalBinding>& Bindings() const { return bindings_; }
  void ClearBindings() { bindings_.clear(); }

 private:
  std::vector<SignalBinding> bindings_;
  Callback<> listeners_;
};

}  // namespace platform
