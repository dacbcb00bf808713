/*
 * Draws one frame of a scene's 3D part with instanced OpenGL calls. Mesh renderers and world
 * sliders are first turned into lists of opaque parts, translucent parts and shadow casters, which
 * are then sorted so that neighbours sharing a batch key go out in one call. The instance buffer
 * follows the order of the sorted lists, so sorting has to come before the upload and the lists
 * must stay untouched until the last draw. Shadows go into two maps by turns, refreshed on
 * alternate frames, and the map chosen for reading decides which program receivers use. Opaque
 * parts are drawn first, then the sky, then translucent parts.
 */
#include "app/desktop/scene_renderer.h"

#include "app/desktop/procedural_pose.h"
#include "app/desktop/scene_culling.h"
#include "app/desktop/scene_shaders.h"
#include "platform/core/engine.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/effect_look.h"
#include "platform/render/flash.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/render/sky.h"
#include "platform/ui/hud_root.h"
#include "platform/ui/slider.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <iterator>

namespace app::desktop {

namespace {

using platform::ColorRgba;
using platform::Mat4;
using platform::MeshShape;
using platform::Vec3;

// Create uploads a mesh for each shape here at each detail, so a shape missing from this list
// would have no geometry to draw.
constexpr MeshShape kShapes[] = {MeshShape::kBox, MeshShape::kCylinder, MeshShape::kSphere,
                                 MeshShape::kCapsule, MeshShape::kPlane};
// The length of this list is the stride of the mesh table, so it has to hold each MeshDetail value
// once.
constexpr MeshDetail kDetails[] = {MeshDetail::kFull, MeshDetail::kLow, MeshDetail::kTiny};

// Used when the scene has no enabled light: white, from above and slightly behind the view.
const Vec3 kDefaultLightDirection = glm::normalize(Vec3(-0.35f, -1.0f, 0.55f));

// Casters smaller than this (bullets, eyes, bolts) throw shadows no bigger than a texel of the
// map or two, which nobody misses; world units.
constexpr float kMinCasterRadius = 0.12f;

// Parts whose bounding sphere spans less than this on screen are left out, pixels.
constexpr float kMinPixels = 0.75f;

// Matrices this close to singular (a scale of zero) draw nothing.
constexpr float kMinDeterminant = 1e-12f;

// Shapes take consecutive runs of the mesh table, one slot per detail: a shape of value 2 at kLow
// is 2 * 3 + 1 = 7, and ShapeOfMesh gets back 7 / 3 = 2. BatchKey has four bits for the result, so
// it must stay below 16.
uint32_t MeshIndex(MeshShape shape, MeshDetail detail) {
  return static_cast<uint32_t>(shape) * std::size(kDetails) + static_cast<uint32_t>(detail);
}
MeshShape ShapeOfMesh(uint32_t mesh) {
  return static_cast<MeshShape>(mesh / std::size(kDetails));
}

// Opaque groups draw in this order: small round things first, the large flat ground last, so
// the depth test spares most of the ground's pixels.
uint32_t DrawRank(MeshShape shape) {
  switch (shape) {
    case MeshShape::kSphere:
      return 0;
    case MeshShape::kCapsule:
      return 1;
    case MeshShape::kCylinder:
      return 2;
    case MeshShape::kBox:
      return 3;
    case MeshShape::kPlane:
      return 4;
  }
  return 4;
}

// A batch: the drawing rank on top, then whether it receives shadows, the mesh, the part and the
// winding.
uint32_t BatchKey(MeshShape shape, bool receives, uint32_t mesh, size_t part, bool clockwiseFront) {
  // Bit 0 is the winding, bits 1 to 3 the part, 4 to 7 the mesh, 8 the shadow flag, and the rank
  // lies above. A box (rank 3) that receives, with mesh 2, part 1 and counter-clockwise front,
  // gives 1536 + 256 + 32 + 2 = 1826. A mesh above 15 or a part above 7 would spill into the next
  // field.
  return DrawRank(shape) << 9 | (receives ? 1u : 0u) << 8 | mesh << 4 |
         static_cast<uint32_t>(part) << 1 | (clockwiseFront ? 1u : 0u);
}
// This and the three functions after it undo the shifts of BatchKey, so a change of layout has to
// be made in both places. For 1826: 1826 >> 8 is 7, whose lowest bit is set, so the batch
// receives.
bool ReceivesInBatch(uint32_t batch) {
  return ((batch >> 8) & 1) != 0;
}
uint32_t MeshOfBatch(uint32_t batch) {
  return (batch >> 4) & 0xF;
}
size_t PartOfBatch(uint32_t batch) {
  return (batch >> 1) & 0x7;
}
bool ClockwiseOfBatch(uint32_t batch) {
  return (batch & 1) != 0;
}

// Only these shapes are swept around an axis, so only their triangles change with the detail;
// boxes and planes are built the same at each one.
bool Round(MeshShape shape) {
  return shape == MeshShape::kCylinder || shape == MeshShape::kSphere ||
         shape == MeshShape::kCapsule;
}

// A divisor of 1 moves the attribute on once per instance instead of once per vertex. A matrix
// takes one attribute per column, hence the count. The settings are stored in the bound vertex
// array, so the mesh's array must be bound first.
void EnableInstanceAttributes(GLuint first, GLuint count) {
  for (GLuint attribute = first; attribute < first + count; ++attribute) {
    glEnableVertexAttribArray(attribute);
    glVertexAttribDivisor(attribute, 1);
  }
}

}  // namespace

// A program that fails to build ends creation with nullptr, but missing shadow maps do not: the
// renderer then works without shadows.
std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string& error) {
  std::unique_ptr<SceneRenderer> renderer(new SceneRenderer());
  for (const bool shadows : {false, true}) {
    auto& program = shadows ? renderer->shadedProgram_ : renderer->program_;
    program =
        GlProgram::Build(shadows ? "shadowed mesh" : "mesh", MeshVertexShader(shadows).c_str(),
                         MeshFragmentShader(shadows).c_str(), error);
    if (!program) return nullptr;
  }
  renderer->shadowProgram_ =
      GlProgram::Build("shadow", ShadowVertexShader().c_str(), ShadowFragmentShader(), error);
  if (!renderer->shadowProgram_) return nullptr;
  renderer->skyProgram_ = GlProgram::Build("sky", SkyVertexShader(), SkyFragmentShader(), error);
  if (!renderer->skyProgram_) return nullptr;
  // Shadows need both maps, as UpdateShadows alternates between them. If either fails, the first
  // is dropped too, because TakeLight looks at that one alone to tell whether shadows can be
  // drawn.
  for (ShadowBuffer& buffer : renderer->shadows_) {
    buffer.map = ShadowMap::Create();
    if (!buffer.map) renderer->shadows_[0].map.reset();
  }
  // This array gets no attributes: DrawSky draws from it without a vertex buffer, but still needs
  // an array bound.
  glGenVertexArrays(1, &renderer->skyArray_);
  glGenBuffers(1, &renderer->instanceBuffer_);
  glGenBuffers(1, &renderer->casterBuffer_);
  for (MeshShape shape : kShapes) {
    for (MeshDetail detail : kDetails) {
      renderer->Upload(renderer->meshes_[MeshIndex(shape, detail)],
                       BuildPrimitiveMesh(shape, detail));
    }
  }
  return renderer;
}

// These are GL calls, so the context that made the objects must still be current.
SceneRenderer::~SceneRenderer() {
  for (GpuMesh& mesh : meshes_) {
    glDeleteVertexArrays(1, &mesh.drawArray);
    glDeleteVertexArrays(1, &mesh.shadowArray);
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
  }
  glDeleteVertexArrays(1, &skyArray_);
  glDeleteBuffers(1, &instanceBuffer_);
  glDeleteBuffers(1, &casterBuffer_);
}

// Builds two vertex arrays over the same buffers: a full one for the visible draw, and one for
// shadows with only positions and model matrices. The instance attributes are only enabled here;
// PointInstances gives them their buffer and offsets before each draw.
void SceneRenderer::Upload(GpuMesh& gpu, const PrimitiveMesh& mesh) {
  glGenBuffers(1, &gpu.vertexBuffer);
  glGenBuffers(1, &gpu.indexBuffer);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  for (GLuint* array : {&gpu.drawArray, &gpu.shadowArray}) {
    glGenVertexArrays(1, array);
    glBindVertexArray(*array);
    // Each attribute pointer remembers the array buffer bound at the time of the call, so the
    // vertex buffer has to be bound before the pointers are set.
    glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
    glEnableVertexAttribArray(kPositionAttribute);
    glVertexAttribPointer(kPositionAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                          reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    EnableInstanceAttributes(kModelAttribute, 4);
    if (array == &gpu.drawArray) {
      glEnableVertexAttribArray(kNormalAttribute);
      glVertexAttribPointer(kNormalAttribute, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
      EnableInstanceAttributes(kNormalMatrixAttribute, 3);
      EnableInstanceAttributes(kColorAttribute, 1);
      EnableInstanceAttributes(kFlashAttribute, 1);
    }
    // The index buffer binding belongs to the vertex array, so each of the two needs its own.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  }
  // Fills the index buffer through the binding of the array still bound from the loop, so this
  // must come before the array is unbound.
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  // The shadow pass draws the whole index list in one go, while DrawRuns goes part by part, so
  // both the total and the parts are kept.
  gpu.indexCount = static_cast<uint32_t>(mesh.indices.size());
  gpu.parts = mesh.parts;
}

// Makes a draw start at `firstInstance` by moving the attribute pointers, since OpenGL ES 3.0 has
// no instanced draw with a base instance. For plain matrices of 64 bytes, column 2 of instance 5
// lies at 5 * 64 + 2 * 16 = 352. The mesh's vertex array must be bound already.
void SceneRenderer::PointInstances(GLuint buffer, size_t firstInstance, bool full) {
  const auto stride = static_cast<GLsizei>(full ? sizeof(Instance) : sizeof(Mat4));
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  const auto at = [&](size_t offset) {
    return reinterpret_cast<const void*>(firstInstance * static_cast<size_t>(stride) + offset);
  };
  // Caster matrices are read through the same offset as full instances, so `model` has to stay the
  // first member of Instance.
  for (GLuint column = 0; column < 4; ++column) {
    glVertexAttribPointer(kModelAttribute + column, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, model) + column * sizeof(platform::Vec4)));
  }
  // The shadow arrays have none of the attributes below enabled, and the caster buffer holds no
  // data for them.
  if (!full) return;
  for (GLuint column = 0; column < 3; ++column) {
    glVertexAttribPointer(kNormalMatrixAttribute + column, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offsetof(Instance, normalMatrix) + column * sizeof(Vec3)));
  }
  glVertexAttribPointer(kColorAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                        at(offsetof(Instance, color)));
  glVertexAttribPointer(kFlashAttribute, 4, GL_FLOAT, GL_FALSE, stride,
                        at(offsetof(Instance, flash)));
}

const SceneRenderer::GpuMesh& SceneRenderer::Mesh(uint32_t mesh) const {
  return meshes_[mesh];
}

// Adds one draw per part to the opaque or the translucent list, by the alpha of its colour.
// `colorCount` must be at least 1, and `model` must be invertible, which both callers check
// through the determinant.
void SceneRenderer::AddParts(const GpuMesh& mesh, uint32_t meshIndex, const Mat4& model,
                             const ColorRgba* colors, size_t colorCount, ColorRgba flash,
                             float cameraDistance, bool clockwiseFront, bool receives) {
  // The inverse transpose keeps normals at right angles to stretched surfaces: under a scale of
  // (2, 1, 1) a normal's x is halved where the position's x doubles. The result is not of unit
  // length in general.
  const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
  const MeshShape shape = ShapeOfMesh(meshIndex);
  for (size_t part = 0; part < mesh.parts.size(); ++part) {
    const ColorRgba color = colors[SlotForPart(part, colorCount)];
    if (color.a <= 0.0f) continue;
    const bool opaque = color.a >= 1.0f;
    std::vector<PartDraw>& draws = opaque ? opaque_ : translucent_;
    // Translucent parts are never marked as receivers, so they draw with the program without
    // shadows.
    draws.push_back({BatchKey(shape, receives && opaque, meshIndex, part, clockwiseFront),
                     cameraDistance,
                     {model, normalMatrix, color, flash}});
  }
}

void SceneRenderer::Draw(platform::Scene& scene, platform::Vec2 viewportPixels) {
  drawnParts_ = 0;
  drawCalls_ = 0;
  drawnTriangles_ = 0;
  const auto* settings = scene.FindSystem<platform::RenderSettings>();
  const platform::RenderSettings defaults(scene);
  const platform::RenderSettings& fog = settings ? *settings : defaults;
  glClearColor(fog.fogColor.r, fog.fogColor.g, fog.fogColor.b, 1.0f);
  // glClear leaves the depth buffer alone while depth writes are off, so they are turned on first
  // whatever the state was.
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const platform::Camera* camera = settings ? settings->MainCamera() : nullptr;
  // Without a camera the frame is just the fog colour, and the counters stay at zero.
  if (!camera) return;

  Frame frame = View(scene, *camera, fog, viewportPixels);
  // TakeLight must run before Gather, which collects casters only if the shadow strength is above
  // zero, and UpdateShadows before SetUniforms, which reads the map it picked.
  TakeLight(scene, frame);
  Gather(scene, frame);
  SortParts();
  UpdateShadows(frame);
  UploadInstances();
  SetUniforms(frame);
  DrawOpaque();
  DrawSky(frame);
  DrawTranslucent();
  ResetState();
  drawnParts_ = opaque_.size() + translucent_.size();
}

SceneRenderer::Frame SceneRenderer::View(const platform::Scene& scene,
                                         const platform::Camera& camera,
                                         const platform::RenderSettings& fog,
                                         platform::Vec2 viewportPixels) {
  Frame frame{.fog = fog, .camera = camera, .viewportPixels = viewportPixels};
  frame.now = scene.GetEngine().GetClock().Time();
  frame.aspect = platform::Camera::Aspect(viewportPixels);
  const Mat4 view = camera.ViewMatrix();
  frame.viewProjection = camera.ProjectionMatrix(frame.aspect) * view;
  frame.cameraPosition = camera.Object().Position();
  frame.cameraForward = camera.Object().Forward();
  // A view matrix with a negative determinant turns the winding of the whole scene around on
  // screen; AddMesh and AddSlider allow for it.
  frame.viewMirrors = glm::determinant(glm::mat3(view)) < 0.0f;
  // Pixels covered by one world unit at a depth of 1; dividing by the depth gives the size further
  // away. With a 60° field of view and 960 pixels of height it is 960 / (2 * 0.577), about 831, so
  // about 83 pixels at depth 10.
  frame.pixelsPerUnit =
      viewportPixels.y / (2.0f * std::tan(glm::radians(camera.fieldOfViewDegrees) * 0.5f));
  frame.frustum = FrustumPlanes(frame.viewProjection);
  frame.sky = platform::Sky::Find(scene);
  // With no sky in the scene the fog colour stands in for its top colour, so the mesh programs
  // still get usable values.
  frame.skyTop = frame.sky ? Vec3(frame.sky->topColor) : Vec3(fog.fogColor);
  frame.skyHorizon = frame.sky ? frame.sky->horizonShare : 1.0f;
  return frame;
}

// The first enabled light in the scene's order is the only one used. The values set before the
// loop remain when there is none, which also leaves the scene without shadows.
void SceneRenderer::TakeLight(const platform::Scene& scene, Frame& frame) const {
  frame.lightDirection = kDefaultLightDirection;
  frame.lightColor = Vec3(1.0f);
  frame.ambient = Vec3(platform::Light().ambientColor);
  frame.shadowStrength = 0.0f;
  for (const platform::Light* light : scene.FindAll<platform::Light>()) {
    if (!light->Enabled()) continue;
    frame.lightDirection = glm::normalize(light->Direction());
    frame.lightColor = Vec3(light->color) * light->intensity;
    frame.ambient = Vec3(light->ambientColor);
    // Without maps the strength is zero, so Gather finds no casters and UpdateShadows returns
    // before it would touch a map.
    frame.shadowStrength =
        shadows_[0].map ? platform::Clamp(light->shadowStrength, 0.0f, 1.0f) : 0.0f;
    break;
  }
}

void SceneRenderer::Gather(platform::Scene& scene, const Frame& frame) {
  opaque_.clear();
  translucent_.clear();
  casters_.clear();
  for (const platform::MeshRenderer* renderer : scene.FindAll<platform::MeshRenderer>()) {
    if (renderer->Enabled() && renderer->visible) AddMesh(*renderer, frame);
  }
  for (const platform::Slider* slider : scene.FindAll<platform::Slider>()) {
    // Sliders under a HudRoot are not part of the world and are left out here.
    if (slider->Shown() && !slider->Object().GetInParent<platform::HudRoot>()) {
      AddSlider(*slider, frame);
    }
  }
}

void SceneRenderer::AddMesh(const platform::MeshRenderer& renderer, const Frame& frame) {
  const platform::SceneObject& object = renderer.Object();
  const platform::LookedPose looked =
      platform::ApplyEffectLooks(object, PosedLocalToWorld(object), frame.now);
  float opacity = looked.opacity;
  ColorRgba flash(0.0f);
  if (const platform::Flash* over = platform::Flash::Over(object)) {
    const float amount = over->Amount(frame.now);
    // Such an object shows only as long as its flash does, and fades with it: an amount of 0.25
    // draws it at a quarter of its opacity.
    if (over->onlyWhileLit) {
      if (amount <= 0.0f) return;
      opacity *= amount;
    }
    flash = ColorRgba(Vec3(over->color), amount * over->color.a);
  }
  if (opacity <= 0.0f) return;
  const Mat4& model = looked.world;
  const float determinant = glm::determinant(glm::mat3(model));
  // Written as a negated comparison so that a NaN determinant is rejected as well.
  if (!(std::abs(determinant) > kMinDeterminant)) return;

  const Vec3 position(model[3]);
  // Depth is measured along the view direction and kept above zero, so that the divisions below
  // stay finite for objects level with the camera or behind it.
  const float depth =
      std::max(glm::dot(position - frame.cameraPosition, frame.cameraForward), 1e-3f);
  const float radius = CullingRadius(renderer.shape, model);
  const bool casts = renderer.castShadows && frame.shadowStrength > 0.0f &&
                     BoundingRadius(renderer.shape, model) >= kMinCasterRadius;
  // Out of view, or too small to cover a pixel: drawn only into the shadows, if at all.
  const bool seen = !OutsideFrustum(frame.frustum, position, radius) &&
                    radius * frame.pixelsPerUnit / depth >= kMinPixels;
  if (!seen && !casts) return;
  // The detail follows the round cross-section rather than the whole size, so a long thin barrel
  // does not get more segments than its width can show.
  const float roundPixels = RoundRadius(renderer.shape, model) * frame.pixelsPerUnit / depth;
  const MeshDetail detail = !Round(renderer.shape)            ? MeshDetail::kFull
                            : roundPixels < kTinyDetailPixels ? MeshDetail::kTiny
                            : roundPixels < kLowDetailPixels  ? MeshDetail::kLow
                                                              : MeshDetail::kFull;
  const uint32_t meshIndex = MeshIndex(renderer.shape, detail);

  // Starts from white with at least one entry, so a renderer without materials, or with an empty
  // slot, still has a colour.
  colors_.assign(std::max<size_t>(renderer.MaterialCount(), 1), ColorRgba(1.0f));
  bool opaque = true;
  for (size_t slot = 0; slot < renderer.MaterialCount(); ++slot) {
    if (const platform::Material* material = renderer.MaterialAt(slot)) {
      colors_[slot] = material->color;
    }
    colors_[slot].a *= opacity;
    // One translucent slot is enough to stop the whole mesh from casting, even if its other parts
    // are solid.
    opaque = opaque && colors_[slot].a >= 1.0f;
  }
  // The loop above does not run without materials, so the opacity has to be applied to the default
  // colour here.
  if (renderer.MaterialCount() == 0) colors_[0].a *= opacity;
  // The meshes wind counter-clockwise seen from outside; a mirroring model or view matrix
  // turns that clockwise on screen.
  if (seen) {
    // The front turns clockwise when exactly one of the two matrices mirrors; when both do, the
    // flips cancel out.
    AddParts(meshes_[meshIndex], meshIndex, model, colors_.data(), colors_.size(), flash,
             glm::distance(position, frame.cameraPosition),
             (determinant < 0.0f) != frame.viewMirrors, renderer.receivesShadows);
  }
  // Opacity is tested on its own as well: without materials `opaque` is still true here, and a
  // material alpha above 1 could hide a fade, as 2 * 0.6 = 1.2 does.
  if (casts && opaque && opacity >= 1.0f) {
    // Soft shadows need no more than the low detail.
    const MeshDetail castDetail = detail == MeshDetail::kTiny ? detail : MeshDetail::kLow;
    casters_.push_back({MeshIndex(renderer.shape, castDetail), model});
  }
}

void SceneRenderer::AddSlider(const platform::Slider& slider, const Frame& frame) {
  // A slider outside every HUD tree (a health bar over an enemy) draws in the world: a box of
  // the object's size in the background colour, and in front of its -z face a box filled from
  // the left in the fill colour.
  const uint32_t boxIndex = MeshIndex(MeshShape::kBox, MeshDetail::kFull);
  const Mat4 model = PosedLocalToWorld(slider.Object());
  const float fill = platform::Clamp(slider.FillFraction(), 0.0f, 1.0f);
  // Shrinks the box and shifts it so that its left edge stays put. At a fill of 0.25 its centre is
  // at (0.25 - 1) * 0.5 = -0.375, so it spans -0.5 to -0.25. In depth it spans -0.6 to -0.5, just
  // touching the background's face.
  const Mat4 fillModel = model *
                         glm::translate(Mat4(1.0f), Vec3((fill - 1.0f) * 0.5f, 0.0f, -0.55f)) *
                         glm::scale(Mat4(1.0f), Vec3(fill, 0.8f, 0.1f));
  const std::pair<Mat4, ColorRgba> bars[] = {{model, slider.backgroundColor},
                                             {fillModel, slider.fillColor}};
  for (const auto& [barModel, color] : bars) {
    const float determinant = glm::determinant(glm::mat3(barModel));
    // An empty slider has a fill box of zero width, which is dropped here, leaving only the
    // background.
    if (!(std::abs(determinant) > kMinDeterminant)) continue;
    AddParts(meshes_[boxIndex], boxIndex, barModel, &color, 1, ColorRgba(0.0f),
             glm::distance(Vec3(barModel[3]), frame.cameraPosition),
             (determinant < 0.0f) != frame.viewMirrors, false);
  }
}

void SceneRenderer::SortParts() {
  // Sorting by batch first puts equal keys next to each other for instancing; within a batch the
  // nearest come first, so the depth test can reject what lies behind them.
  std::sort(opaque_.begin(), opaque_.end(), [](const PartDraw& a, const PartDraw& b) {
    return a.batch != b.batch ? a.batch < b.batch : a.cameraDistance < b.cameraDistance;
  });
  // Blending needs the farthest first. The parts of one mesh share a distance, and the stable sort
  // keeps them in the order they were added, so they do not swap between frames.
  std::stable_sort(
      translucent_.begin(), translucent_.end(),
      [](const PartDraw& a, const PartDraw& b) { return a.cameraDistance > b.cameraDistance; });
}

void SceneRenderer::UpdateShadows(Frame& frame) {
  if (casters_.empty()) {
    // Marking both maps as undrawn makes the next caster to appear trigger a fresh map, instead of
    // showing an old one.
    frame.shadowStrength = 0.0f;
    for (ShadowBuffer& buffer : shadows_)
      buffer.drawn = false;
    return;
  }
  ShadowBuffer& latest = shadows_[shadowLatest_];
  // The counter moves only while there is a map to reuse: odd counts read the latest map again,
  // even ones draw a new one.
  if (latest.drawn && ++shadowFrames_ % 2 != 0) {
    frame.shadowRead = &latest;
    return;
  }
  // The scene may be drawn into a framebuffer other than the default one, so the current binding
  // is saved and put back, with the viewport, after the shadow pass.
  GLint target = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
  // The first map goes into the current slot; later ones go into the other, so the map being read
  // is not overwritten. The subtraction relies on there being exactly two slots.
  const size_t next = latest.drawn ? 1 - shadowLatest_ : shadowLatest_;
  ShadowBuffer& drawn = shadows_[next];
  // The view is stored with its map because the map is read in later frames, when the camera may
  // have moved; its shadow matrix has to match what was drawn.
  drawn.view = FitShadowView(frame.camera, frame.aspect, frame.lightDirection, ShadowMap::kSize);
  DrawShadows(*drawn.map, drawn.view);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
  glViewport(0, 0, static_cast<GLsizei>(frame.viewportPixels.x),
             static_cast<GLsizei>(frame.viewportPixels.y));
  // The map drawn before this one is read while this one is finished, if there is one.
  frame.shadowRead = latest.drawn ? &latest : &drawn;
  drawn.drawn = true;
  shadowLatest_ = next;
}

// Translucent instances follow the opaque ones in the buffer, which is why DrawTranslucent starts
// at opaque_.size().
void SceneRenderer::UploadInstances() {
  instances_.clear();
  for (const std::vector<PartDraw>* draws : {&opaque_, &translucent_}) {
    for (const PartDraw& draw : *draws)
      instances_.push_back(draw.instance);
  }
  glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Instance)),
               instances_.data(), GL_STREAM_DRAW);
}

void SceneRenderer::SetUniforms(const Frame& frame) {
  const platform::RenderSettings& fog = frame.fog;
  // Both programs take the frame's light, fog and sky; the receivers' one also the shadows.
  for (const GlProgram* program : {program_.get(), shadedProgram_.get()}) {
    // Uniform calls act on the program in use, so each program has to be made current before its
    // values are set.
    program->Use();
    glUniformMatrix4fv(program->Uniform("uViewProjection"), 1, GL_FALSE,
                       glm::value_ptr(frame.viewProjection));
    glUniform3fv(program->Uniform("uLightDirection"), 1, glm::value_ptr(frame.lightDirection));
    glUniform3fv(program->Uniform("uLightColor"), 1, glm::value_ptr(frame.lightColor));
    glUniform3fv(program->Uniform("uAmbient"), 1, glm::value_ptr(frame.ambient));
    glUniform3fv(program->Uniform("uCameraPosition"), 1, glm::value_ptr(frame.cameraPosition));
    glUniform3f(program->Uniform("uFogColor"), fog.fogColor.r, fog.fogColor.g, fog.fogColor.b);
    glUniform2f(program->Uniform("uFogRange"), fog.fogStartDistance, fog.fogEndDistance);
    glUniform3fv(program->Uniform("uSkyTop"), 1, glm::value_ptr(frame.skyTop));
    glUniform1f(program->Uniform("uSkyHorizon"), frame.skyHorizon);
  }
  if (frame.shadowRead) {
    glUniform1f(shadedProgram_->Uniform("uShadowStrength"), frame.shadowStrength);
    glUniformMatrix4fv(shadedProgram_->Uniform("uShadowMatrix"), 1, GL_FALSE,
                       glm::value_ptr(frame.shadowRead->view.shadowMatrix));
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, frame.shadowRead->map->Texture());
    glUniform1i(shadedProgram_->Uniform("uShadowMap"), 0);
  }
  // With no map to read, the shadow uniforms keep their old values, so DrawRuns has to send
  // receivers to the plain program.
  receiving_ = frame.shadowRead != nullptr;
}

void SceneRenderer::DrawOpaque() {
  // The shadow pass turns depth testing and culling off, so they are set again here. The sky and
  // the translucent parts rely on the depth test staying on.
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  DrawRuns(opaque_, 0);
}

void SceneRenderer::DrawSky(const Frame& frame) {
  // Without a sky the background stays the fog colour from the clear.
  if (!frame.sky) return;
  const platform::RenderSettings& fog = frame.fog;
  skyProgram_->Use();
  glUniform3fv(skyProgram_->Uniform("uSkyTop"), 1, glm::value_ptr(frame.skyTop));
  glUniform3f(skyProgram_->Uniform("uFogColor"), fog.fogColor.r, fog.fogColor.g, fog.fogColor.b);
  glUniform1f(skyProgram_->Uniform("uSkyHorizon"), frame.skyHorizon);
  glDisable(GL_CULL_FACE);
  // The sky must leave the depth buffer as it is, because translucent parts are still to be tested
  // against it.
  glDepthMask(GL_FALSE);
  glBindVertexArray(skyArray_);
  glDrawArrays(GL_TRIANGLES, 0, 6);
  ++drawCalls_;
  glDepthMask(GL_TRUE);
  glEnable(GL_CULL_FACE);
}

void SceneRenderer::DrawTranslucent() {
  if (translucent_.empty()) return;
  glEnable(GL_BLEND);
  // Alpha has its own factors so that the target's coverage is kept: a part of alpha 0.5 over a
  // solid pixel gives 0.5 + 1 * 0.5 = 1, where the colour's factors would give 0.25 + 0.5 = 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Translucent parts are still hidden by opaque ones but write no depth, so overlapping ones do
  // not cut holes in each other.
  glDepthMask(GL_FALSE);
  DrawRuns(translucent_, opaque_.size());
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void SceneRenderer::ResetState() {
  glBindVertexArray(0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
}

void SceneRenderer::DrawShadows(const ShadowMap& map, const ShadowView& view) {
  // Brings casters of the same mesh together for instancing. The matrices are copied after the
  // sort, so a caster's index is also its place in the buffer.
  std::sort(casters_.begin(), casters_.end(),
            [](const Caster& a, const Caster& b) { return a.mesh < b.mesh; });
  casterModels_.clear();
  for (const Caster& caster : casters_)
    casterModels_.push_back(caster.model);
  glBindBuffer(GL_ARRAY_BUFFER, casterBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(casterModels_.size() * sizeof(Mat4)),
               casterModels_.data(), GL_STREAM_DRAW);

  map.Begin();
  shadowProgram_->Use();
  glUniformMatrix4fv(shadowProgram_->Uniform("uLightViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(view.lightViewProjection));
  // Cover is a union: no depth, no blending, both faces.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  for (size_t first = 0; first < casters_.size();) {
    size_t end = first;
    while (end < casters_.size() && casters_[end].mesh == casters_[first].mesh)
      ++end;
    const GpuMesh& mesh = Mesh(casters_[first].mesh);
    glBindVertexArray(mesh.shadowArray);
    PointInstances(casterBuffer_, first, false);
    // Draws all parts at once, as their colours do not matter to a shadow.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(mesh.indexCount), GL_UNSIGNED_INT,
                            nullptr, static_cast<GLsizei>(end - first));
    ++drawCalls_;
    // A low-detail sphere has 144 indices, so five of them add 144 / 3 * 5 = 240 triangles.
    drawnTriangles_ += mesh.indexCount / 3 * (end - first);
    first = end;
  }
  glBindVertexArray(0);
}

// Draws each stretch of equal batches with one call. `firstInstance` is where the list starts in
// the instance buffer. Only neighbours are merged, so the order of translucent parts holds:
// batches A, A, B, A take three draws.
void SceneRenderer::DrawRuns(const std::vector<PartDraw>& draws, size_t firstInstance) {
  for (size_t first = 0; first < draws.size();) {
    size_t end = first;
    while (end < draws.size() && draws[end].batch == draws[first].batch)
      ++end;
    const uint32_t batch = draws[first].batch;
    (receiving_ && ReceivesInBatch(batch) ? shadedProgram_ : program_)->Use();
    const GpuMesh& mesh = Mesh(MeshOfBatch(batch));
    const MeshPart& part = mesh.parts[PartOfBatch(batch)];
    glFrontFace(ClockwiseOfBatch(batch) ? GL_CW : GL_CCW);
    glBindVertexArray(mesh.drawArray);
    PointInstances(instanceBuffer_, firstInstance + first, true);
    // With an index buffer bound, the pointer argument is a byte offset: a box's top face starts
    // at index 30, so at byte 120.
    glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(part.indexCount), GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(part.firstIndex * sizeof(uint32_t)),
                            static_cast<GLsizei>(end - first));
    ++drawCalls_;
    drawnTriangles_ += part.indexCount / 3 * (end - first);
    first = end;
  }
}

}  // namespace app::desktop
