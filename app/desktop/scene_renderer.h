#pragma once
// SceneRenderer: draws a scene's meshes through its main camera with one directional light and
// its soft shadows, ambient light, linear fog and the sky behind everything.
//
// Every enabled, visible MeshRenderer on an active object is drawn with its object's
// LocalToWorld, posed by ProceduralPose and changed by the EffectLooks over it; each part of its
// shape takes the material slot SlotForPart gives (an empty slot or none at all draws white),
// lit colours mixed towards the colour of the Flash over it. Parts out of the camera's view or
// smaller than a pixel are left out; round shapes small on screen use their low or tiny detail.
// Opaque parts draw first, grouped by shape, detail and slot into one instanced draw each and near
// to far within a group; then the sky where nothing was drawn; then translucent parts (colour alpha
// or look opacity below 1) from far to near without writing depth. The light is the scene's first
// enabled Light, else a default one from above; where its shadowStrength is above 0, the opaque
// meshes that cast shadows are drawn into the shadow map first (see shadows_), and the opaque ones
// that receive shadows read it (see shadow_map.h). A shown Slider outside every HUD tree draws in
// the world as two boxes, its background and its fill. Without a main camera only the clear in the
// fog colour happens.

#include "app/desktop/gl_program.h"
#include "app/desktop/primitive_mesh.h"
#include "app/desktop/shadow_map.h"
#include "platform/core/math.h"

#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform {
class Camera;
class MeshRenderer;
class RenderSettings;
class Scene;
class Sky;
class Slider;
}  // namespace platform

namespace app::desktop {

// Round shapes whose round cross-section's radius spans fewer pixels than this draw at low
// detail, and below kTinyDetailPixels at tiny detail.
inline constexpr float kLowDetailPixels = 18.0f;
inline constexpr float kTinyDetailPixels = 6.0f;

class SceneRenderer {
 public:
  // Needs a current GL context; on failure returns nullptr and sets `error`.
  static std::unique_ptr<SceneRenderer> Create(std::string& error);
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the viewport of `viewportPixels` (already set, on the framebuffer bound) and draws
  // `scene` into it.
  void Draw(platform::Scene& scene, platform::Vec2 viewportPixels);

  // Parts drawn by the latest Draw, and the draw calls and triangles it took (the shadow pass's
  // included).
  size_t DrawnParts() const { return drawnParts_; }
  size_t DrawCalls() const { return drawCalls_; }
  size_t DrawnTriangles() const { return drawnTriangles_; }

 private:
  static constexpr size_t kShapeCount = 5;
  static constexpr size_t kDetailCount = 3;

  struct GpuMesh {
    GLuint drawArray = 0;    // vertex attributes with the full instance layout
    GLuint shadowArray = 0;  // vertex positions with model matrices only
    GLuint vertexBuffer = 0;
    GLuint indexBuffer = 0;
    uint32_t indexCount = 0;
    std::vector<MeshPart> parts;
  };
  // The per-instance attributes of the mesh shader.
  struct Instance {
    platform::Mat4 model;
    glm::mat3 normalMatrix;
    platform::ColorRgba color;
    platform::ColorRgba flash;  // rgb the flash colour, a its share
  };
  struct PartDraw {
    uint32_t batch;  // shape, detail, part and winding, in drawing order
    float cameraDistance;
    Instance instance;
  };
  struct Caster {
    uint32_t mesh;  // shape and detail
    platform::Mat4 model;
  };

  // Two maps by turns, one drawn every second frame: a frame that draws one reads the other,
  // drawn two frames before, so the driver need not finish the shadow pass before it can go on
  // with the scene; the frame between reads the latest. Shadows trail their casters by two
  // frames at most, a few centimetres at a walker's pace.
  struct ShadowBuffer {
    std::unique_ptr<ShadowMap> map;
    ShadowView view;
    bool drawn = false;
  };
  // What the steps of one Draw share: the view, the light and the shadow map read.
  struct Frame {
    const platform::RenderSettings& fog;
    const platform::Camera& camera;
    platform::Vec2 viewportPixels;
    double now = 0.0;
    float aspect = 1.0f;
    platform::Mat4 viewProjection{1.0f};
    platform::Vec3 cameraPosition{0.0f};
    platform::Vec3 cameraForward{0.0f};
    bool viewMirrors = false;
    float pixelsPerUnit = 0.0f;  // pixels a unit spans at a depth of one unit
    std::array<platform::Vec4, 6> frustum{};
    const platform::Sky* sky = nullptr;
    platform::Vec3 skyTop{0.0f};
    float skyHorizon = 1.0f;
    platform::Vec3 lightDirection{0.0f};
    platform::Vec3 lightColor{1.0f};
    platform::Vec3 ambient{0.0f};
    float shadowStrength = 0.0f;
    const ShadowBuffer* shadowRead = nullptr;  // the map the receivers read, if any
  };

  SceneRenderer() = default;
  // Points the instance attributes of the bound vertex array at `buffer` from `firstInstance`
  // on: Instance records when `full`, else model matrices alone (the shadow pass).
  static void PointInstances(GLuint buffer, size_t firstInstance, bool full);
  void Upload(GpuMesh& gpu, const PrimitiveMesh& mesh);
  const GpuMesh& Mesh(uint32_t batchOrMesh) const;

  // Draw's steps, after the clear, in order. The view of the main camera, its fog and sky.
  static Frame View(const platform::Scene& scene, const platform::Camera& camera,
                    const platform::RenderSettings& fog, platform::Vec2 viewportPixels);
  // 1. The light: the first enabled Light's, else the default.
  void TakeLight(const platform::Scene& scene, Frame& frame) const;
  // 2. Gather: the parts to draw into opaque_ and translucent_, the shadow casters into
  // casters_.
  void Gather(platform::Scene& scene, const Frame& frame);
  void AddMesh(const platform::MeshRenderer& renderer, const Frame& frame);
  void AddSlider(const platform::Slider& slider, const Frame& frame);
  // `receives`: opaque parts take the shadows of the casters.
  void AddParts(const GpuMesh& mesh, uint32_t meshIndex, const platform::Mat4& model,
                const platform::ColorRgba* colors, size_t colorCount, platform::ColorRgba flash,
                float cameraDistance, bool clockwiseFront, bool receives);
  // 3. Sort: opaque parts by batch and near to far, translucent ones far to near.
  void SortParts();
  // 4. Shadows: draws a map when it is its turn and picks the one the receivers read; without
  // casters, none.
  void UpdateShadows(Frame& frame);
  void DrawShadows(const ShadowMap& map, const ShadowView& view);
  // 5. Upload: every part's Instance, opaque ones first.
  void UploadInstances();
  // 6. Uniforms: the frame's view, light, fog, sky and shadows for both mesh programs.
  void SetUniforms(const Frame& frame);
  // 7. Opaque parts, 8. the sky where nothing was drawn, 9. translucent parts without writing
  // depth; then ResetState unbinds and disables what the passes bound and enabled.
  void DrawOpaque();
  void DrawSky(const Frame& frame);
  void DrawTranslucent();
  void ResetState();
  // Draws `draws`, uploaded to the instance buffer from `firstInstance` on, merging neighbours
  // of the same batch into one instanced draw.
  void DrawRuns(const std::vector<PartDraw>& draws, size_t firstInstance);

  std::unique_ptr<GlProgram> program_;        // casters, and everything without shadows
  std::unique_ptr<GlProgram> shadedProgram_;  // receivers, with the shadow map's lookup
  std::unique_ptr<GlProgram> shadowProgram_;
  std::unique_ptr<GlProgram> skyProgram_;
  std::array<ShadowBuffer, 2> shadows_;
  bool receiving_ = false;   // the frame's receivers read a shadow map
  size_t shadowLatest_ = 0;  // the buffer drawn last
  uint64_t shadowFrames_ = 0;
  GLuint skyArray_ = 0;
  GLuint instanceBuffer_ = 0;
  GLuint casterBuffer_ = 0;
  std::array<GpuMesh, kShapeCount * kDetailCount> meshes_;  // by shape, then detail
  std::vector<PartDraw> opaque_;
  std::vector<PartDraw> translucent_;
  std::vector<Caster> casters_;
  std::vector<platform::ColorRgba> colors_;  // the slots' colours of the mesh being gathered
  std::vector<Instance> instances_;
  std::vector<platform::Mat4> casterModels_;
  size_t drawnParts_ = 0;
  size_t drawCalls_ = 0;
  size_t drawnTriangles_ = 0;
};

}  // namespace app::desktop
