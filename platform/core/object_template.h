#pragma once
// ObjectTemplate: something a scene can instantiate, a designer-made object tree.

#include <functional>
#include <string>

namespace platform {

class Scene;
class SceneObject;

class ObjectTemplate {
 public:
  virtual ~ObjectTemplate() = default;
  virtual const std::string& Name() const = 0;
  // Builds the tree in `scene` under `parent` (nullptr: the top level) and returns its root. The
  // scene runs the creation hooks afterwards, so Build only creates objects and sets fields.
  virtual SceneObject* Build(Scene& scene, SceneObject* parent) const = 0;
};

// A template whose tree is built by code, for tests and benchmarks.
class CodeTemplate final : public ObjectTemplate {
 public:
  using Builder = std::function<SceneObject*(Scene&, SceneObject* parent)>;
  CodeTemplate(std::string name, Builder builder)
      : name_(std::move(name)), builder_(std::move(builder)) {}
  const std::string& Name() const override { return name_; }
  SceneObject* Build(Scene& scene, SceneObject* parent) const override {
    return builder_(scene, parent);
  }

 private:
  std::string name_;
  Builder builder_;
};

}  // namespace platform
