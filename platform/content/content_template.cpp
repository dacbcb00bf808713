/*
 * Instantiates a stored plan as an object tree, either in a batch of its own or in the caller's.
 */
#include "platform/content/content_template.h"

#include "platform/core/log.h"
#include "platform/core/scene.h"

namespace platform {

SceneObject* ContentTemplate::Build(Scene& scene, SceneObject* parent) const {
  Scene::CreationBatch batch(scene);
  return &BuildTree(scene, parent);
}

SceneObject& ContentTemplate::BuildTree(Scene& scene, SceneObject* parent) const {
  BuildPass pass;
  SceneObject& root = BuildObject(plan_, scene, parent, pass);
  pass.AddRoot(root);
  // An error here is only logged; the tree stays built and its root is returned.
  if (auto error = pass.Finish()) log::Error("{}: {}", file_, *error);
  return root;
}

void ContentTemplate::SetPlan(ObjectPlan plan, TreeOutline outline) {
  plan_ = std::move(plan);
  outline_ = std::move(outline);
}

}  // namespace platform
