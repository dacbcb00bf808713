#include "platform/core/callback.h"
#include "platform/core/signal_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(Callback, InvokesInSubscriptionOrderAndEmptyDoesNothing) {
  Callback<int> callback;
  callback.Invoke(1);  // no subscriber: nothing happens
  std::vector<std::string> calls;
  callback.Subscribe([&](int v) { calls.push_back("a" + std::to_string(v)); });
  callback.Subscribe([&](int v) { calls.push_back("b" + std::to_string(v)); });
  callback.Invoke(7);
  EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7"}));
}

TEST(Callback, ChangesDuringInvokeApplyFromTheNextInvoke) {
  Callback<> callback;
  std::vector<std::string> calls;
  SubscriptionId second = 0;
  SubscriptionId first = 0;
  first = callback.Subscribe([&] {
    calls.push_back("first");
    callback.Unsubscribe(first);   // itself
    callback.Unsubscribe(second);  // another, later in the snapshot
    callback.Subscribe([&] { calls.push_back("added"); });
  });
  second = callback.Subscribe([&] { calls.push_back("second"); });
  callback.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  callback.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST(Callback, ScopedSubscriptionLeavesWithItsOwnerAndOutlivesTheList) {
  int count = 0;
  Callback<> callback;
  {
    Subscription subscription(callback, [&] { ++count; });
    callback.Invoke();
  }
  callback.Invoke();
  EXPECT_EQ(count, 1);

  Subscription survivor;
  {
    Callback<> shortLived;
    survivor = Subscription(shortLived, [&] { ++count; });
  }
  survivor.Reset();  // the list is gone: nothing to do, no crash
}

TEST(SignalList, BindingsThenListenersAndRemoval) {
  SignalList signal;
  std::vector<std::string> calls;
  const SubscriptionId listener = signal.AddListener([&] { calls.push_back("listener"); });
  signal.AddBinding({"Canvas/Button", "UI", "Pause", "", [&] { calls.push_back("binding"); }});
  signal.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"binding", "listener"}));

  calls.clear();
  signal.RemoveListener(listener);
  signal.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"binding"}));

  signal.AddListener([&] { calls.push_back("late"); });
  signal.RemoveAllListeners();
  calls.clear();
  signal.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"binding"}));
}

}  // namespace
}  // namespace platform
