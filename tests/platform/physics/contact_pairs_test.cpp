#include "platform/physics/contact_pairs.h"

#include "platform/physics/sphere_collider.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace kelvarra::test {
namespace {

using platform::Collider;
using platform::ContactPairs;

// The pairs as (first, second) object names.
using Named = std::vector<std::pair<std::string, std::string>>;

Named Names(const std::vector<ContactPairs::Pair>& pairs) {
  Named names;
  for (const ContactPairs::Pair& pair : pairs)
    names.emplace_back(pair.first->Object().Name(), pair.second->Object().Name());
  return names;
}

// Colliders far apart, so that the world's own step pairs none of them; the pairs are made here.
std::vector<Collider*> Colliders(TestWorld& world, int count) {
  std::vector<Collider*> colliders;
  for (int i = 0; i < count; ++i) {
    platform::SceneObject& object = world.Create(std::string("C").append(std::to_string(i)));
    object.SetPosition({10.0f * static_cast<float>(i), 0, 0});
    colliders.push_back(&object.Add<platform::SphereCollider>());
  }
  return colliders;
}

// Removing a collider takes out exactly its pairs, on either side, in pair order, and leaves the
// others touching; a second removal finds none left.
TEST(ContactPairs, RemovingAColliderTakesOutItsPairsAlone) {
  TestWorld world;
  const std::vector<Collider*> c = Colliders(world, 6);
  ContactPairs pairs;
  std::vector<ContactPairs::Pair> started;
  std::vector<ContactPairs::Pair> ended;
  // C2 is second in two pairs and first in two; a contact pair of C2 and C3 beside their trigger
  // pair.
  for (auto [a, b] : {std::pair{4, 2}, {0, 1}, {2, 5}, {1, 2}, {3, 4}, {0, 2}, {3, 2}})
    pairs.Touch(*c[a], *c[b], ContactPairs::Kind::kTrigger);
  pairs.Touch(*c[2], *c[3], ContactPairs::Kind::kContact);
  pairs.Commit(started, ended);
  ASSERT_EQ(pairs.Count(), 8u);

  std::vector<ContactPairs::Pair> removed;
  pairs.Remove(*c[2], removed);
  EXPECT_EQ(
      Names(removed),
      (Named{{"C0", "C2"}, {"C1", "C2"}, {"C2", "C3"}, {"C2", "C3"}, {"C2", "C4"}, {"C2", "C5"}}));
  EXPECT_EQ(removed[2].kind, ContactPairs::Kind::kTrigger);
  EXPECT_EQ(removed[3].kind, ContactPairs::Kind::kContact);
  EXPECT_EQ(pairs.Count(), 2u);
  EXPECT_TRUE(pairs.Touching(*c[0], *c[1], ContactPairs::Kind::kTrigger));
  EXPECT_TRUE(pairs.Touching(*c[4], *c[3], ContactPairs::Kind::kTrigger));
  EXPECT_FALSE(pairs.Touching(*c[2], *c[0], ContactPairs::Kind::kTrigger));

  removed.clear();
  pairs.Remove(*c[2], removed);
  pairs.Remove(*c[5], removed);
  EXPECT_TRUE(removed.empty());
  pairs.Remove(*c[1], removed);
  EXPECT_EQ(Names(removed), (Named{{"C0", "C1"}}));

  // The next step starts from what is left: the pairs not touched again end, none of the removed.
  pairs.Touch(*c[3], *c[4], ContactPairs::Kind::kTrigger);
  pairs.Commit(started, ended);
  EXPECT_TRUE(started.empty());
  EXPECT_TRUE(ended.empty());
  EXPECT_EQ(pairs.Count(), 1u);
  removed.clear();
  pairs.Remove(*c[4], removed);
  EXPECT_EQ(Names(removed), (Named{{"C3", "C4"}}));
}

}  // namespace
}  // namespace kelvarra::test
