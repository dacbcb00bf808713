#pragma once
// MeshRenderer: draws its object as a primitive shape coloured by an ordered list of material
// slots. The list is read as a copy and given back whole, so a change takes effect in one step.

#include "platform/core/behaviour.h"
#include "platform/render/mesh_shape.h"

#include <utility>
#include <vector>

namespace platform {

struct Material;

class MeshRenderer : public Behaviour {
 public:
  MeshShape shape = MeshShape::kBox;
  // Hidden renderers are skipped by the front end; the object keeps running.
  bool visible = true;
  // Whether it throws a shadow; ground, lanes and flat marks need not, nor small trims inside a
  // larger part's silhouette. Translucent parts never do.
  bool castShadows = true;
  // Whether the shadows of the casters fall on it: the flat ground, lanes and boards that nothing
  // stands under. A receiver should cast none: the shadows are a cover seen from the light.
  bool receivesShadows = false;

  // A copy of the material slots, in order; editing it changes nothing until SetMaterials.
  std::vector<const Material*> Materials() const { return materials_; }
  void SetMaterials(std::vector<const Material*> materials) { materials_ = std::move(materials); }
  size_t MaterialCount() const { return materials_.size(); }
  // The material in `slot`, or nullptr past the end or for an empty slot.
  const Material* MaterialAt(size_t slot) const;

 private:
  std::vector<const Material*> materials_;
};

}  // namespace platform
