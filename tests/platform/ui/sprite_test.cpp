/*
 * Checks that sprite shape names and shapes convert both ways without loss, and that an unknown
 * name gives no shape.
 */
#include "platform/ui/sprite.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace platform {
namespace {

TEST(SpriteShape, EveryNameReadsBackAsItsShape) {
  const auto names = SpriteShapeNames();
  // An empty list would let the loop below pass without checking anything.
  ASSERT_FALSE(names.empty());
  std::set<std::string_view> seen;
  for (const std::string_view name : names) {
    SCOPED_TRACE(std::string(name));
    EXPECT_TRUE(seen.insert(name).second) << "names are unique";
    const auto shape = SpriteShapeFromName(name);
    // Stops here on failure, since the next line dereferences the shape.
    ASSERT_TRUE(shape.has_value());
    EXPECT_EQ(SpriteShapeName(*shape), name);
  }
  EXPECT_EQ(SpriteShapeFromName("speaker_off"), SpriteShape::kSpeakerOff);
  EXPECT_EQ(SpriteShapeFromName("Coin"), std::nullopt) << "names are case-sensitive";
  EXPECT_EQ(SpriteShapeFromName("hexagon"), std::nullopt);
}

}  // namespace
}  // namespace platform
