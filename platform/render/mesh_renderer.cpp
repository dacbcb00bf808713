/*
 * Looks up material slots within bounds and registers the renderer's fields.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/content/type_registrar.h"
#include "platform/render/material.h"

namespace platform {

const Material* MeshRenderer::MaterialAt(size_t slot) const {
  return slot < materials_.size() ? materials_[slot] : nullptr;
}

KELVARRA_REGISTER_TYPE(MeshRenderer) {
  t.Field("shape", &MeshRenderer::shape);
  t.Field("visible", &MeshRenderer::visible);
  t.Field("castShadows", &MeshRenderer::castShadows);
  t.Field("receivesShadows", &MeshRenderer::receivesShadows);
  // Registered through the getter and setter, as materials_ is private and is replaced whole;
  // edits to the returned copy need the setter.
  t.Field("materials", &MeshRenderer::Materials, &MeshRenderer::SetMaterials);
}

}  // namespace platform
