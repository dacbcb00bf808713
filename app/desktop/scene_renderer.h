#pragma once
// SceneRenderer: draws a scene's meshes through its main camera with one directional light,
// ambient light and linear fog, over a clear in the fog colour.
//
// Every enabled, visible MeshRenderer on an active object is drawn with its object's
// LocalToWorld, posed by ProceduralPose; each part of its shape takes the material slot
// SlotForPart gives (an empty slot or none at all draws white). Opaque parts draw first, then
// translucent ones (colour alpha below 1) from far to near without writing depth. The light is
// the scene's first enabled Light, else a default one from above. A shown Slider outside every
// HUD tree draws in the world as two boxes, its background and its fill. Without a main camera
// only the clear happens.

#include "app/desktop/gl_program.h"
#include "app/desktop/primitive_mesh.h"
#include "platform/core/math.h"

#include <GLES3/gl3.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Scene;
}

namespace app::desktop {

class SceneRenderer {
 public:
  // Needs a current GL context; on failure returns nullptr and sets `error`.
  static std::unique_ptr<SceneRenderer> Create(std::string& error);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the viewport of `viewportPixels` (already set) and draws `scene` into it.
  void Draw(platform::Scene& scene, platform::Vec2 viewportPixels);

  // Parts drawn by the latest Draw.
  size_t DrawnParts() const { return drawnParts_; }

 private:
  struct GpuMesh {
    GLuint vertexArray = 0;
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    std::vector<MeshPart> parts;
  };
  struct PartDraw {
    const GpuMesh* mesh;
    MeshPart part;
    platform::Mat4 model;
    glm::mat3 normalMatrix;
    platform::ColorRgba color;
    bool clockwiseFront;
    float cameraDistance;
  };

  SceneRenderer() = default;
  void Upload(GpuMesh& gpu, const PrimitiveMesh& mesh);
  void DrawPart(const PartDraw& draw) const;

  std::unique_ptr<GlProgram> program_;
  GLint modelLocation_ = -1;
  GLint viewProjectionLocation_ = -1;
  GLint normalMatrixLocation_ = -1;
  GLint colorLocation_ = -1;
  GLint lightDirectionLocation_ = -1;
  GLint lightColorLocation_ = -1;
  GLint ambientLocation_ = -1;
  GLint cameraPositionLocation_ = -1;
  GLint fogColorLocation_ = -1;
  GLint fogRangeLocation_ = -1;
  std::array<GpuMesh, 5> meshes_;  // by MeshShape
  std::vector<PartDraw> opaque_;
  std::vector<PartDraw> translucent_;
  size_t drawnParts_ = 0;
};

}  // namespace app::desktop
