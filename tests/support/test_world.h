#pragma once
// A small headless world for tests: an engine with a fixed step, its scene and a temporary data
// directory. Tests add the services they need.

#include "platform/core/engine.h"
#include "tests/support/temp_dir.h"

namespace kelvarra::test {

class TestWorld {
 public:
  static constexpr float kStep = 1.0f / 60.0f;

  explicit TestWorld(uint64_t seed = 1) : engine(seed) {}

  platform::Scene& Scene() { return engine.ActiveScene(); }
  platform::SceneObject& Create(std::string name, platform::SceneObject* parent = nullptr) {
    return Scene().CreateObject(std::move(name), parent);
  }
  void Step(int frames = 1, float dt = kStep) {
    for (int i = 0; i < frames; ++i) engine.Step(dt);
  }

  TempDir dataDir;
  platform::Engine engine;
};

}  // namespace kelvarra::test
