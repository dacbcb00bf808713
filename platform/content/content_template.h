#pragma once
// ContentTemplate: an object tree read from a file of content/templates/, instantiated through
// Scene::Instantiate like any ObjectTemplate.

#include "platform/content/object_plan.h"
#include "platform/content/tree_outline.h"
#include "platform/core/object_template.h"

#include <string>

namespace platform {

class ContentTemplate final : public ObjectTemplate {
 public:
  // `file` is the path messages show ("content/templates/tower_3.json").
  ContentTemplate(std::string name, std::string file)
      : name_(std::move(name)), file_(std::move(file)) {}

  const std::string& Name() const override { return name_; }
  const std::string& File() const { return file_; }

  // Builds the tree inside a creation batch of its own; the scene runs the hooks afterwards.
  SceneObject* Build(Scene& scene, SceneObject* parent) const override;
  // Builds the tree with its own references resolved; creation hooks wait for the caller's
  // batch.
  SceneObject& BuildTree(Scene& scene, SceneObject* parent) const;

  // Set by the library once the file has been read and checked.
  void SetPlan(ObjectPlan plan, TreeOutline outline);
  const ObjectPlan& Plan() const { return plan_; }
  // The template's objects, paths relative to its root ("" for the root).
  const TreeOutline& Outline() const { return outline_; }

 private:
  std::string name_;
  std::string file_;
  ObjectPlan plan_;
  TreeOutline outline_;
};

}  // namespace platform
