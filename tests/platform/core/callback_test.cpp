/*
 * Checks who hears a raised list and until when, for Callback, its listen-only view, SignalList
 * and the Listen method of Behaviour. The tests subscribe small lambdas that write to a local
 * vector or counter, raise the list and compare the record, so a wrong order, a missing call and
 * an extra call all show. A subscription ends with its Subscription handle or with the behaviour
 * that listens, and either side may go before the other.
 */
#include "platform/core/callback.h"
#include "platform/core/behaviour.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/core/signal_list.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace platform {
namespace {

TEST(Callback, InvokesInSubscriptionOrderAndEmptyDoesNothing) {
  Callback<int> callback;
  callback.Invoke(1);  // no subscriber: nothing happens
  std::vector<std::string> calls;
  // The handles are kept in named variables because a subscription ends when its handle is
  // destroyed; with the results discarded, calls would stay empty.
  const Subscription a = callback.Subscribe(
      [&](int v) { calls.push_back(std::string("a").append(std::to_string(v))); });
  const Subscription b = callback.Subscribe(
      [&](int v) { calls.push_back(std::string("b").append(std::to_string(v))); });
  callback.Invoke(7);
  EXPECT_EQ(calls, (std::vector<std::string>{"a7", "b7"}));
}

TEST(Callback, ChangesDuringInvokeApplyFromTheNextInvoke) {
  Callback<> callback;
  std::vector<std::string> calls;
  // Declared ahead of the handlers, which capture them by reference and assign or reset them while
  // the list is being raised.
  Subscription second;
  Subscription first;
  Subscription added;
  first = callback.Subscribe([&] {
    calls.push_back("first");
    first.Reset();   // itself
    second.Reset();  // another, later in the snapshot
    added = callback.Subscribe([&] { calls.push_back("added"); });
  });
  second = callback.Subscribe([&] { calls.push_back("second"); });
  callback.Invoke();
  // "second" still ran although its handle was reset before its turn, and "added" had to wait: the
  // pass under way keeps the handlers it began with.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  calls.clear();
  callback.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"added"}));
}

TEST(Callback, ScopedSubscriptionLeavesWithItsOwnerAndOutlivesTheList) {
  int count = 0;
  Callback<> callback;
  {
    const Subscription subscription = callback.Subscribe([&] { ++count; });
    callback.Invoke();
  }
  callback.Invoke();
  EXPECT_EQ(count, 1);

  Subscription survivor;
  {
    Callback<> shortLived;
    survivor = shortLived.Subscribe([&] { ++count; });
  }
  survivor.Reset();  // the list is gone: nothing to do, no crash
}

TEST(Callback, AHandlerMayDestroyTheListItRunsFrom) {
  auto list = std::make_unique<Callback<int>>();
  std::vector<std::string> calls;
  // Destroying the list in mid-call must not cut the pass short: the second handler still runs and
  // still receives 5.
  Subscription first = list->Subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    list.reset();  // as a handler that destroys the list's owner
  });
  Subscription second = list->Subscribe([&](int v) {
    calls.push_back("second " + std::to_string(v));
    first.Reset();  // the list is gone, its Invoke still running
  });
  list->Invoke(5);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 5", "second 5"}));
  // Nobody reset this handle; it reads inactive because its list no longer exists.
  EXPECT_FALSE(second.Active());
}

TEST(SignalList, BindingsThenListenersAndRemoval) {
  SignalList signal;
  std::vector<std::string> calls;
  Subscription listener = signal.AddListener([&] { calls.push_back("listener"); });
  // Added after the listener yet called before it: bindings run first, whatever the order of
  // adding.
  signal.AddBinding({"Canvas/Button", "UI", "Pause", "", [&] { calls.push_back("binding"); }});
  signal.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"binding", "listener"}));

  calls.clear();
  listener.Reset();
  signal.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"binding"}));

  Subscription late = signal.AddListener([&] { calls.push_back("late"); });
  // The late handle is still held here, so its silence below comes from this call and not from the
  // handle's end. The binding stays.
  signal.RemoveAllListeners();
  calls.clear();
  signal.Invoke();
  EXPECT_EQ(calls, (std::vector<std::string>{"binding"}));
}

class Listener : public Behaviour {};

// An owner hands out the view; whoever holds it can listen and count, never raise.
template <class List>
concept Raisable = requires(List list) {
  list.Invoke();
};
// The concept calls Invoke without arguments, so both checks use the lists that carry none. They
// are settled at compile time: a view that gained Invoke would stop the build.
static_assert(Raisable<Callback<>>);
static_assert(!Raisable<Listenable<>>);

TEST(Callback, ViewListensToItsListOnly) {
  kelvarra::test::TestWorld world;
  Callback<int> values;
  std::vector<int> heard;
  const Listenable<int> view = values.View();
  const Subscription direct = view.Subscribe([&](int v) { heard.push_back(v); });
  Listener& listener = world.Create("Listener").Add<Listener>();
  // Negating the value tells the two subscribers apart: raising 4 records 4 from the direct one,
  // then -4 from the behaviour.
  listener.Listen(view, [&](int v) { heard.push_back(-v); });
  EXPECT_EQ(view.Count(), 2u);
  values.Invoke(4);
  EXPECT_EQ(heard, (std::vector<int>{4, -4}));
}

TEST(BehaviourListen, EndsWithTheBehaviourAndOutlivesTheLists) {
  kelvarra::test::TestWorld world;
  Callback<int> values;
  SignalList clicks;
  std::vector<std::string> heard;
  SceneObject& object = world.Create("Listener");
  Listener& listener = object.Add<Listener>();
  // No handle is kept here, unlike with Subscribe: the subscription lasts as long as the listening
  // behaviour.
  listener.Listen(values, [&](int v) { heard.push_back("value " + std::to_string(v)); });
  listener.Listen(clicks, [&] { heard.push_back("click"); });
  values.Invoke(1);
  clicks.Invoke();

  world.Scene().Destroy(object);
  values.Invoke(2);  // destruction takes effect at the end of the frame: still listening
  world.Step();
  values.Invoke(3);
  clicks.Invoke();
  EXPECT_EQ(heard, (std::vector<std::string>{"value 1", "click", "value 2"}));
  EXPECT_EQ(values.Count(), 0u);

  // A list that goes before its listener leaves nothing to end.
  SceneObject& second = world.Create("Second");
  {
    // The list dies at the end of this block while the behaviour lives on, so destroying the
    // behaviour afterwards must cope with a subscription whose list is gone. Getting through the
    // last step is the whole check.
    Callback<> shortLived;
    second.Add<Listener>().Listen(shortLived, [&] { heard.push_back("short"); });
  }
  world.Scene().Destroy(second);
  world.Step();
}

}  // namespace
}  // namespace platform
