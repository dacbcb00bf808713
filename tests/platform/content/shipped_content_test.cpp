#include "platform/content/content_library.h"
#include "platform/core/log.h"
#include "platform/core/scene.h"
#include "tests/support/test_world.h"

#include <gtest/gtest.h>

namespace kelvarra::test {
namespace {

// Every scene and template in the repository's content/ loads, and every reference in them
// finds its object when built (a reference that finds nothing is logged as an error).
TEST(ShippedContent, EverySceneAndTemplateLoads) {
  const platform::ContentLibrary library(KELVARRA_SOURCE_DIR "/content");
  ASSERT_FALSE(library.LoadError()) << *library.LoadError();
  platform::log::Capture capture;

  for (const std::string& name : library.SceneNames()) {
    SCOPED_TRACE("scene " + name);
    TestWorld world;
    world.engine.SetSceneLoader(library.SceneLoader());
    EXPECT_EQ(world.engine.LoadScene(name), std::nullopt);
  }
  for (const std::string& name : library.TemplateNames()) {
    SCOPED_TRACE("template " + name);
    TestWorld world;
    world.Scene().Instantiate(*library.Template(name));
  }
  for (const std::string& line : capture.Lines())
    EXPECT_EQ(line.find("found nothing"), std::string::npos) << line;
}

}  // namespace
}  // namespace kelvarra::test
