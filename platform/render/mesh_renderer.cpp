#include "platform/render/mesh_renderer.h"

namespace platform {

const Material* MeshRenderer::MaterialAt(size_t slot) const {
  return slot < materials_.size() ? materials_[slot] : nullptr;
}

}  // namespace platform
