/*
 * Checks when and in what order a scene runs its components' hooks, through loading,
 * instantiation, starting, frames, destruction and scene replacement. The tests build a small
 * world, attach components that append "<name>:<hook>" lines to a shared journal, step the world
 * and compare the journal with the expected sequence. Because creation, start and destruction
 * happen at different moments, it matters whether an expectation stands before or after a step.
 * Journals are often cleared midway so that a comparison covers just the phase under test.
 */
#include "platform/core/engine.h"
#include "tests/support/probe.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

namespace kelvarra::test {
namespace {

using platform::CodeTemplate;
using platform::Ref;
using platform::Scene;
using platform::SceneObject;

// Reduces the journal to the names of the objects that logged `hook`, in logging order and with
// repeats kept. The colon is part of the match, so "pooled:deactivate" is not counted for
// "activate". The name ends at the first colon, so object names must not contain one.
std::vector<std::string> Only(const Journal& journal, const std::string& hook) {
  std::vector<std::string> found;
  for (const auto& line : journal) {
    if (line.ends_with(":" + hook)) found.push_back(line.substr(0, line.find(':')));
  }
  return found;
}

// A template of one object, "child", with a probe writing to `journal`.
CodeTemplate ChildTemplate(std::shared_ptr<Journal> journal) {
  // The journal is captured by value, so the template shares ownership and can be instantiated
  // after the caller's own pointer is gone.
  return CodeTemplate("child", [journal](Scene& scene, SceneObject* parent) {
    SceneObject& object = scene.CreateObject("child", parent);
    object.Add<Probe>(journal);
    return &object;
  });
}

// Creates a probe that logs "<name>:<hook>"; the spawned object, when given, is instantiated
// from the probe's start hook.
class Spawner : public Probe {
 public:
  Spawner(std::shared_ptr<Journal> journal, const platform::ObjectTemplate* spawn)
      : Probe(std::move(journal)), spawn_(spawn) {}
  void OnStart() override {
    // Logging before instantiating puts "spawner:start" ahead of the child's "create" in the
    // journal.
    Probe::OnStart();
    if (spawn_) GetScene().Instantiate(*spawn_, {0, 0, 0}, {1, 0, 0, 0});
  }

 private:
  // Borrowed and may be null: the template has to live until the start hook has run, and with null
  // the spawner just logs like a plain probe.
  const platform::ObjectTemplate* spawn_;
};

TEST(SceneLifecycle, LoadedSceneCreatesEverythingBeforeAnyStart) {
  TestWorld world;
  auto journal = std::make_shared<Journal>();
  // The loader returns an error text on failure and nullopt on success. LoadScene passes that on,
  // which is why a successful load is asserted with ASSERT_FALSE.
  world.engine.SetSceneLoader([&](Scene& scene) -> std::optional<std::string> {
    for (const char* name : {"a", "b", "c"})
      scene.CreateObject(name).Add<Probe>(journal);
    return std::nullopt;
  });
  ASSERT_FALSE(world.engine.LoadScene("Level"));
  EXPECT_EQ(world.engine.ActiveSceneName(), "Level");
  // Creation hooks have run by the time LoadScene returns, while the starts wait for the first
  // step.
  EXPECT_EQ(*journal, (Journal{"a:create", "b:create", "c:create"}));
  world.Step();
  EXPECT_EQ(*journal,
            (Journal{"a:create", "b:create", "c:create", "a:start", "b:start", "c:start"}));
}

TEST(SceneLifecycle, FailedLoadKeepsTheOldSceneAndRunsNoHooks) {
  TestWorld world;
  auto journal = std::make_shared<Journal>();
  world.engine.SetSceneLoader([&](Scene& scene) -> std::optional<std::string> {
    // The object is made before the loader fails, so the broken load leaves a half-built scene
    // whose creation hook must not run.
    scene.CreateObject("half").Add<Probe>(journal);
    if (scene.Name() == "Broken") return "broken.json: bad";
    return std::nullopt;
  });
  ASSERT_FALSE(world.engine.LoadScene("Good"));
  // Drops the "half:create" of the good load. What follows would show both a hook of the abandoned
  // scene and a destroy hook of the kept one.
  journal->clear();
  EXPECT_EQ(world.engine.LoadScene("Broken"), "broken.json: bad");
  EXPECT_EQ(world.engine.ActiveSceneName(), "Good");
  EXPECT_TRUE(journal->empty());
}

TEST(SceneLifecycle, InstantiateRunsCreationInsideTheCallAndStartBeforeFirstFrame) {
  TestWorld world;
  auto journal = std::make_shared<Journal>();
  CodeTemplate tree("tree", [&](Scene& scene, SceneObject* parent) {
    SceneObject& root = scene.CreateObject("root", parent);
    root.Add<Probe>(journal);
    scene.CreateObject("leaf", &root).Add<Probe>(journal);
    // Marks the moment the template finishes building. It comes first in the journal because the
    // creation hooks wait until the whole tree exists, so a hook can rely on its children being
    // there.
    journal->push_back("built");
    return &root;
  });
  SceneObject& root =
      world.Scene().Instantiate(tree, {1, 2, 3}, platform::QuatFromEuler({0, 90, 0}));
  EXPECT_EQ(*journal, (Journal{"built", "root:create", "leaf:create"}));
  EXPECT_FLOAT_EQ(root.Position().y, 2.0f);
  // The leaf has no offset of its own, so it stands at the root's x of 1 despite the 90 degree
  // turn; the tolerance absorbs rounding from the rotation.
  EXPECT_NEAR(root.FindChild("leaf")->Position().x, 1.0f, 1e-5f);

  auto* probe = root.Get<Probe>();
  probe->recordFrames = true;
  world.Step();
  EXPECT_EQ(Only(*journal, "start"), (std::vector<std::string>{"root", "leaf"}));
  EXPECT_EQ(journal->back(), "root:frame");  // start came first, in the same frame
}

TEST(SceneLifecycle, ObjectsInstantiatedDuringStartStartInTheSamePass) {
  TestWorld world;
  auto journal = std::make_shared<Journal>();
  const CodeTemplate child = ChildTemplate(journal);
  world.Create("spawner").Add<Spawner>(journal, &child);
  world.Step();
  // The child's creation is nested in the spawner's start, and its own start follows within the
  // same step.
  EXPECT_EQ(*journal, (Journal{"spawner:create", "spawner:start", "child:create", "child:start"}));
}

TEST(SceneLifecycle, StartPriorityOrdersAPassIncludingLaterArrivals) {
  TestWorld world;
  auto journal = std::make_shared<Journal>();
  const CodeTemplate child = ChildTemplate(journal);
  {
    Scene::CreationBatch batch(world.Scene());
    // Made first but started last: lower priorities start earlier, so creation order and start
    // order disagree here on purpose.
    world.Create("late").Add<Probe>(journal, 100);
    world.Create("early").Add<Probe>(journal, -100);
    world.Create("spawner").Add<Spawner>(journal, &child);
  }
  world.Step();
  // The child instantiated by the spawner still starts before the late probe.
  EXPECT_EQ(Only(*journal, "start"),
            (std::vector<std::string>{"early", "spawner", "child", "late"}));
}

TEST(SceneLifecycle, InactiveObjectsStartAtTheirFirstActivation) {
  TestWorld world;
  auto journal = std::make_shared<Journal>();
  SceneObject& parent = world.Create("parent");
  SceneObject& pooled = world.Create("pooled", &parent);
  Probe& probe = pooled.Add<Probe>(journal);
  // Switching off the parent, not the pooled object itself, shows that activity is inherited down
  // the hierarchy.
  parent.SetActive(false);
  world.Step(3);
  EXPECT_TRUE(Only(*journal, "start").empty());
  EXPECT_EQ(probe.frames, 0);
  EXPECT_FALSE(pooled.ActiveInHierarchy());

  parent.SetActive(true);
  world.Step();
  EXPECT_EQ(Only(*journal, "start"), (std::vector<std::string>{"pooled"}));
  EXPECT_EQ(probe.frames, 1);

  // Off and on again with no step between: both hooks still run, but no second start follows.
  parent.SetActive(false);
  parent.SetActive(true);
  world.Step();
  EXPECT_EQ(Only(*journal, "start").size(), 1u);  // start runs once
  // The two entries come from the two times the parent was switched off. Creating an object
  // already active logs no "activate", so that count is two as well.
  EXPECT_EQ(Only(*journal, "deactivate"), (std::vector<std::string>{"pooled", "pooled"}));
  EXPECT_EQ(Only(*journal, "activate"), (std::vector<std::string>{"pooled", "pooled"}));
}

TEST(SceneDestroy, TakesEffectAtTheEndOfTheFrame) {
  TestWorld world;
  auto journal = std::make_shared<Journal>();
  SceneObject& parent = world.Create("parent");
  SceneObject& doomed = world.Create("doomed", &parent);
  SceneObject& grandchild = world.Create("grandchild", &doomed);
  world.Create("sibling", &parent);
  doomed.Add<Probe>(journal);
  grandchild.Add<Probe>(journal);
  // Refs turn null once their target is destroyed, which the plain C++ references above cannot
  // show.
  Ref<SceneObject> ref(&doomed);
  Ref<Probe> componentRef(grandchild.Get<Probe>());
  world.Step();

  world.Scene().Destroy(doomed);
  // Gone from the parent's children and from Find at once...
  EXPECT_EQ(parent.ChildCount(), 1u);
  EXPECT_EQ(parent.Child(0)->Name(), "sibling");
  EXPECT_EQ(parent.FindChild("doomed"), nullptr);
  // Both probes sit in the doomed subtree, so a null result proves that descendants are hidden
  // along with the object.
  EXPECT_EQ(world.Scene().Find<Probe>(), nullptr);
  EXPECT_EQ(parent.GetInChildren<Probe>(), nullptr);
  // ...but references stay valid until the destruction takes effect.
  EXPECT_TRUE(ref);
  EXPECT_TRUE(componentRef);
  EXPECT_TRUE(Only(*journal, "destroy").empty());

  world.Step();
  EXPECT_FALSE(ref);
  EXPECT_FALSE(componentRef);
  EXPECT_TRUE(ref == nullptr);
  // The destroyed parent hears its hook before its child does. Of the four objects, "parent" and
  // "sibling" remain.
  EXPECT_EQ(Only(*journal, "destroy"), (std::vector<std::string>{"doomed", "grandchild"}));
  EXPECT_EQ(world.Scene().Objects().size(), 2u);
}

TEST(SceneDestroy, DelayCountsScaledSecondsFromTheNextFrame) {
  TestWorld world;
  SceneObject& effect = world.Create("effect");
  Ref<SceneObject> ref(&effect);
  world.Scene().Destroy(effect, 1.0f);
  // A default step lasts 1/60 of a second: after 59 of them 0.98 s have passed, and the 60th
  // completes the delay.
  world.Step(59);
  EXPECT_TRUE(ref);
  // Unlike an immediate Destroy, a delayed one leaves the object findable until its time is up.
  EXPECT_EQ(world.Scene().FindObject("effect"), &effect);
  world.Step();
  EXPECT_FALSE(ref);

  SceneObject& frozen = world.Create("frozen");
  Ref<SceneObject> frozenRef(&frozen);
  world.Scene().Destroy(frozen, 0.5f);
  // With a time scale of zero, 120 frames add nothing to the delay; afterwards 30 frames of 1/60 s
  // make up the full 0.5 s.
  world.engine.GetClock().SetTimeScale(0.0f);
  world.Step(120);
  EXPECT_TRUE(frozenRef);
  world.engine.GetClock().SetTimeScale(1.0f);
  world.Step(30);
  EXPECT_FALSE(frozenRef);
}

TEST(SceneDestroy, DelayEndsOnTheStepThatCompletesIt) {
  TestWorld world;
  SceneObject& effect = world.Create("effect");
  Ref<SceneObject> ref(&effect);
  world.Scene().Destroy(effect, 20.0f);
  // 20 s are 1200 steps. Over so many additions, rounding must not end the delay a step early or
  // late.
  world.Step(1199);
  EXPECT_TRUE(ref);
  world.Step();
  EXPECT_FALSE(ref);
}

TEST(SceneDestroy, DestructionHooksMayDestroyMore) {
  TestWorld world;
  auto journal = std::make_shared<Journal>();
  struct Chain : Probe {
    using Probe::Probe;
    // A Ref rather than a pointer, so that the check in OnDestroy fails harmlessly if the next
    // object has already gone.
    Ref<SceneObject> next;
    void OnDestroy() override {
      Probe::OnDestroy();
      if (next) GetScene().Destroy(*next);
    }
  };
  SceneObject& first = world.Create("first");
  SceneObject& second = world.Create("second");
  first.Add<Chain>(journal).next = &second;
  second.Add<Probe>(journal);
  Ref<SceneObject> secondRef(&second);
  world.Scene().Destroy(first);
  // A single step must finish both: the second Destroy is issued while the first destruction is
  // being carried out.
  world.Step();
  EXPECT_FALSE(secondRef);
  EXPECT_EQ(Only(*journal, "destroy"), (std::vector<std::string>{"first", "second"}));
}

TEST(SceneDestroy, ObjectMadeAndDestroyedInOneFrameNeverStarts) {
  TestWorld world;
  auto journal = std::make_shared<Journal>();
  // Makes two objects in its first frame, after that frame's starts, and destroys the first.
  struct Maker : platform::Behaviour {
    std::shared_ptr<Journal> journal;
    bool made = false;
    void OnFrame() override {
      // The exchange lets the body run in the first frame and skips it in later ones.
      if (std::exchange(made, true)) return;
      SceneObject& doomed = GetScene().CreateObject("doomed");
      // Priority -1 would put this probe ahead of "kept" if it started at all, so its absence is
      // not a matter of order.
      doomed.Add<Probe>(journal, -1);
      GetScene().CreateObject("kept").Add<Probe>(journal, 1);
      GetScene().Destroy(doomed);
    }
  };
  // The journal can be assigned after Add because it is first used in OnFrame, which needs a step.
  world.Create("maker").Add<Maker>().journal = journal;
  world.Step(3);
  EXPECT_EQ(Only(*journal, "start"), (std::vector<std::string>{"kept"}));
  // The destroy hook runs even for an object that never started.
  EXPECT_EQ(Only(*journal, "destroy"), (std::vector<std::string>{"doomed"}));
}

// Records its frame hooks as "<name>:frame" and "<name>:late"; `spawn` names an object that its
// next frame hook makes, with a Hooked of its own.
class Hooked : public platform::Behaviour {
 public:
  explicit Hooked(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  void OnFrame() override {
    journal_->push_back(Object().Name() + ":frame");
    // The exchange empties `spawn`, so one request makes one object and not another in each later
    // frame.
    if (!spawn.empty()) GetScene().CreateObject(std::exchange(spawn, "")).Add<Hooked>(journal_);
  }
  void OnLateFrame() override { journal_->push_back(Object().Name() + ":late"); }
  std::string spawn;

 private:
  std::shared_ptr<Journal> journal_;
};
// Overrides nothing itself; hooks inherited from a base class must be called as well.
class InheritsHooks : public Hooked {
 public:
  using Hooked::Hooked;
};
class LateOnly : public platform::Behaviour {
 public:
  explicit LateOnly(std::shared_ptr<Journal> journal) : journal_(std::move(journal)) {}
  void OnLateFrame() override { journal_->push_back(Object().Name() + ":late"); }

 private:
  std::shared_ptr<Journal> journal_;
};
// Sits between and beside the recording components, so that dispatch has to pass over behaviours
// with no frame hooks.
class NoHooks : public platform::Behaviour {};

TEST(SceneFrame, HooksReachTheirComponentsInCreationOrder) {
  TestWorld world;
  auto journal = std::make_shared<Journal>();
  auto& a = world.Create("a").Add<Hooked>(journal);
  world.Create("b").Add<NoHooks>();
  auto& c = world.Create("c").Add<LateOnly>(journal);
  SceneObject& d = world.Create("d");
  d.Add<InheritsHooks>(journal);
  SceneObject& e = world.Create("e");
  e.Add<NoHooks>();
  e.Add<Hooked>(journal);
  world.Step();
  EXPECT_EQ(*journal,
            (Journal{"a:frame", "d:frame", "e:frame", "a:late", "c:late", "d:late", "e:late"}));

  // Made during the frame pass, f starts next frame; d goes from the Destroy call on.
  journal->clear();
  a.spawn = "f";
  world.Scene().Destroy(d);
  c.SetEnabled(false);
  world.Step();
  // The new object is missing from the late pass too, not just from the frame pass that made it.
  EXPECT_EQ(*journal, (Journal{"a:frame", "e:frame", "a:late", "e:late"}));

  journal->clear();
  // Once enabled again, c returns to its place between a and e instead of moving to the end.
  c.SetEnabled(true);
  world.Step();
  EXPECT_EQ(*journal,
            (Journal{"a:frame", "e:frame", "f:frame", "a:late", "c:late", "e:late", "f:late"}));
}

TEST(SceneFind, SkipsDestroyedAndInactiveInCreationOrder) {
  TestWorld world;
  auto journal = std::make_shared<Journal>();
  SceneObject& a = world.Create("a");
  SceneObject& b = world.Create("b");
  SceneObject& c = world.Create("c");
  for (SceneObject* o : {&a, &b, &c})
    o->Add<Probe>(journal);
  b.SetActive(false);
  auto names = [&](bool includeInactive) {
    std::vector<std::string> found;
    for (Probe* p : world.Scene().FindAll<Probe>(includeInactive))
      found.push_back(p->Object().Name());
    return found;
  };
  EXPECT_EQ(names(false), (std::vector<std::string>{"a", "c"}));
  EXPECT_EQ(names(true), (std::vector<std::string>{"a", "b", "c"}));
  world.Scene().Destroy(a);
  // Without a step in between, a is skipped as destroyed and b as inactive, which leaves c.
  EXPECT_EQ(world.Scene().Find<Probe>()->Object().Name(), "c");
  // Lookup by name, unlike Find, does return an inactive object.
  EXPECT_EQ(world.Scene().FindObject("b"), &b);
}

// An interface that only some components have, looked up through GetCached.
struct Marked {
  virtual ~Marked() = default;
};
class MarkedProbe : public Probe, public Marked {
 public:
  using Probe::Probe;
};

// GetCached answers as Get does, a miss included, whatever was asked before and whatever is added.
TEST(SceneObjectComponents, CachedLookUpAnswersAsGetAfterComponentsAreAdded) {
  TestWorld world;
  auto journal = std::make_shared<Journal>();
  SceneObject& object = world.Create("object");
  Probe& plain = object.Add<Probe>(journal);
  EXPECT_EQ(object.GetCached<Marked>(), nullptr);
  // Asked twice, so that a remembered miss has to give the same answer as the first search.
  EXPECT_EQ(object.GetCached<Marked>(), nullptr);
  // Adding a component must overturn the miss remembered for Marked.
  MarkedProbe& marked = object.Add<MarkedProbe>(journal);
  EXPECT_EQ(object.GetCached<Marked>(), static_cast<Marked*>(&marked));
  // MarkedProbe is a Probe too, but the plain one was added earlier and wins.
  EXPECT_EQ(object.GetCached<Probe>(), &plain) << "the first match, as Get finds it";
  EXPECT_EQ(object.GetCached<Marked>(), static_cast<Marked*>(&marked));
  EXPECT_EQ(world.Create("other").GetCached<Marked>(), nullptr);
}

TEST(SceneLoad, RequestReplacesTheSceneAfterTheFrame) {
  TestWorld world;
  auto journal = std::make_shared<Journal>();
  world.engine.SetSceneLoader([&](Scene& scene) -> std::optional<std::string> {
    scene.CreateObject(scene.Name() + "-object").Add<Probe>(journal);
    return std::nullopt;
  });
  ASSERT_FALSE(world.engine.LoadScene("One"));
  world.Step();
  journal->clear();
  struct Requester : platform::Behaviour {
    // The result goes out through a pointer, because the requester disappears with the old scene
    // before the test could read it.
    explicit Requester(bool* stillOld) : stillOld_(stillOld) {}
    void OnFrame() override {
      GetEngine().RequestSceneLoad("Two");
      *stillOld_ = GetEngine().ActiveSceneName() == "One";
    }
    bool* stillOld_;
  };
  bool stillOldDuringFrame = false;
  world.Scene().CreateObject("requester").Add<Requester>(&stillOldDuringFrame);
  world.Step();
  EXPECT_TRUE(stillOldDuringFrame);
  EXPECT_EQ(world.engine.ActiveSceneName(), "Two");
  // The old scene is torn down before the new one's creation hooks run. The requester carries no
  // probe and leaves no trace here.
  EXPECT_EQ(*journal, (Journal{"One-object:destroy", "Two-object:create"}));
}

TEST(SceneApp, PauseAndQuitReachEveryBehaviour) {
  TestWorld world;
  auto journal = std::make_shared<Journal>();
  world.Create("a").Add<Probe>(journal);
  world.Step();
  journal->clear();
  world.engine.AppPause(true);
  world.engine.AppPause(false);
  world.engine.AppQuit();
  EXPECT_EQ(*journal, (Journal{"a:pause", "a:resume", "a:quit"}));
}

}  // namespace
}  // namespace kelvarra::test
