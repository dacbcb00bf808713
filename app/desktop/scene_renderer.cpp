#include "app/desktop/scene_renderer.h"

#include "app/desktop/procedural_pose.h"
#include "platform/core/scene.h"
#include "platform/core/scene_object.h"
#include "platform/render/camera.h"
#include "platform/render/light.h"
#include "platform/render/material.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_settings.h"
#include "platform/ui/hud_root.h"
#include "platform/ui/slider.h"

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace app::desktop {

namespace {

using platform::ColorRgba;
using platform::Mat4;
using platform::MeshShape;
using platform::Vec3;

constexpr const char* kMeshVertexShader = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorldPosition;
out vec3 vNormal;
void main() {
  vec4 world = uModel * vec4(aPosition, 1.0);
  vWorldPosition = world.xyz;
  vNormal = uNormalMatrix * aNormal;
  gl_Position = uViewProjection * world;
}
)";

constexpr const char* kMeshFragmentShader = R"(#version 300 es
precision highp float;
in vec3 vWorldPosition;
in vec3 vNormal;
uniform vec4 uColor;
uniform vec3 uLightDirection;  // the way the light travels, unit length
uniform vec3 uLightColor;      // colour times intensity
uniform vec3 uAmbient;
uniform vec3 uCameraPosition;
uniform vec3 uFogColor;
uniform vec2 uFogRange;        // start and end distances
out vec4 fragColor;
void main() {
  vec3 normal = normalize(vNormal);
  float diffuse = max(dot(normal, -uLightDirection), 0.0);
  vec3 lit = uColor.rgb * (uAmbient + uLightColor * diffuse);
  float distanceToCamera = length(vWorldPosition - uCameraPosition);
  float clearness = clamp((uFogRange.y - distanceToCamera) / max(uFogRange.y - uFogRange.x, 1e-4),
                          0.0, 1.0);
  fragColor = vec4(mix(uFogColor, lit, clearness), uColor.a);
}
)";

constexpr MeshShape kShapes[] = {MeshShape::kBox, MeshShape::kCylinder, MeshShape::kSphere,
                                 MeshShape::kCapsule, MeshShape::kPlane};

// Used when the scene has no enabled light: white, from above and slightly behind the view.
const Vec3 kDefaultLightDirection = glm::normalize(Vec3(-0.35f, -1.0f, 0.55f));

// Matrices this close to singular (a scale of zero) draw nothing.
constexpr float kMinDeterminant = 1e-12f;

}  // namespace

std::unique_ptr<SceneRenderer> SceneRenderer::Create(std::string& error) {
  std::unique_ptr<SceneRenderer> renderer(new SceneRenderer());
  renderer->program_ = GlProgram::Build("mesh", kMeshVertexShader, kMeshFragmentShader, error);
  if (!renderer->program_) return nullptr;
  const GlProgram& program = *renderer->program_;
  renderer->modelLocation_ = program.Uniform("uModel");
  renderer->viewProjectionLocation_ = program.Uniform("uViewProjection");
  renderer->normalMatrixLocation_ = program.Uniform("uNormalMatrix");
  renderer->colorLocation_ = program.Uniform("uColor");
  renderer->lightDirectionLocation_ = program.Uniform("uLightDirection");
  renderer->lightColorLocation_ = program.Uniform("uLightColor");
  renderer->ambientLocation_ = program.Uniform("uAmbient");
  renderer->cameraPositionLocation_ = program.Uniform("uCameraPosition");
  renderer->fogColorLocation_ = program.Uniform("uFogColor");
  renderer->fogRangeLocation_ = program.Uniform("uFogRange");
  for (MeshShape shape : kShapes) {
    renderer->Upload(renderer->meshes_[static_cast<size_t>(shape)], BuildPrimitiveMesh(shape));
  }
  return renderer;
}

SceneRenderer::~SceneRenderer() {
  for (GpuMesh& mesh : meshes_) {
    glDeleteVertexArrays(1, &mesh.vertexArray);
    glDeleteBuffers(1, &mesh.vertexBuffer);
    glDeleteBuffers(1, &mesh.indexBuffer);
  }
}

void SceneRenderer::Upload(GpuMesh& gpu, const PrimitiveMesh& mesh) {
  glGenVertexArrays(1, &gpu.vertexArray);
  glGenBuffers(1, &gpu.vertexBuffer);
  glGenBuffers(1, &gpu.indexBuffer);
  glBindVertexArray(gpu.vertexArray);
  glBindBuffer(GL_ARRAY_BUFFER, gpu.vertexBuffer);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.vertices.size() * sizeof(MeshVertex)),
               mesh.vertices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                        reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBuffer);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER,
               static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(uint32_t)), mesh.indices.data(),
               GL_STATIC_DRAW);
  glBindVertexArray(0);
  gpu.parts = mesh.parts;
}

void SceneRenderer::Draw(platform::Scene& scene, platform::Vec2 viewportPixels) {
  drawnParts_ = 0;
  const auto* settings = scene.FindSystem<platform::RenderSettings>();
  const platform::RenderSettings defaults(scene);
  const platform::RenderSettings& fog = settings ? *settings : defaults;
  glClearColor(fog.fogColor.r, fog.fogColor.g, fog.fogColor.b, 1.0f);
  glDepthMask(GL_TRUE);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  const platform::Camera* camera = settings ? settings->MainCamera() : nullptr;
  if (!camera) return;

  const Mat4 view = camera->ViewMatrix();
  const Mat4 viewProjection =
      camera->ProjectionMatrix(platform::Camera::Aspect(viewportPixels)) * view;
  const Vec3 cameraPosition = camera->Object().Position();
  const bool viewMirrors = glm::determinant(glm::mat3(view)) < 0.0f;

  Vec3 lightDirection = kDefaultLightDirection;
  Vec3 lightColor(1.0f);
  Vec3 ambient = Vec3(platform::Light().ambientColor);
  for (const platform::Light* light : scene.FindAll<platform::Light>()) {
    if (!light->Enabled()) continue;
    lightDirection = glm::normalize(light->Direction());
    lightColor = Vec3(light->color) * light->intensity;
    ambient = Vec3(light->ambientColor);
    break;
  }

  opaque_.clear();
  translucent_.clear();
  for (const platform::MeshRenderer* renderer : scene.FindAll<platform::MeshRenderer>()) {
    if (!renderer->Enabled() || !renderer->visible) continue;
    const Mat4 model = PosedLocalToWorld(renderer->Object());
    const float determinant = glm::determinant(glm::mat3(model));
    if (!(std::abs(determinant) > kMinDeterminant)) continue;
    const GpuMesh& mesh = meshes_[static_cast<size_t>(renderer->shape)];
    // The meshes wind counter-clockwise seen from outside; a mirroring model or view matrix
    // turns that clockwise on screen.
    const bool clockwiseFront = (determinant < 0.0f) != viewMirrors;
    const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(model));
    const float cameraDistance = glm::distance(Vec3(model[3]), cameraPosition);
    const size_t slotCount = std::max<size_t>(renderer->MaterialCount(), 1);
    for (size_t part = 0; part < mesh.parts.size(); ++part) {
      const platform::Material* material = renderer->MaterialAt(SlotForPart(part, slotCount));
      const ColorRgba color = material ? material->color : ColorRgba(1.0f);
      if (color.a <= 0.0f) continue;
      std::vector<PartDraw>& draws = color.a < 1.0f ? translucent_ : opaque_;
      draws.push_back(
          {&mesh, mesh.parts[part], model, normalMatrix, color, clockwiseFront, cameraDistance});
    }
  }
  // Sliders outside every HUD tree (health bars over enemies) draw in the world: a box of the
  // object's size in the background colour, and in front of its -z face a box filled from the
  // left in the fill colour.
  const GpuMesh& box = meshes_[static_cast<size_t>(MeshShape::kBox)];
  for (const platform::Slider* slider : scene.FindAll<platform::Slider>()) {
    if (!slider->Shown() || slider->Object().GetInParent<platform::HudRoot>()) continue;
    const Mat4 model = PosedLocalToWorld(slider->Object());
    const float fill = platform::Clamp(slider->FillFraction(), 0.0f, 1.0f);
    const Mat4 fillModel = model *
                           glm::translate(Mat4(1.0f), Vec3((fill - 1.0f) * 0.5f, 0.0f, -0.55f)) *
                           glm::scale(Mat4(1.0f), Vec3(fill, 0.8f, 0.1f));
    const std::pair<Mat4, ColorRgba> bars[] = {{model, slider->backgroundColor},
                                               {fillModel, slider->fillColor}};
    for (const auto& [barModel, color] : bars) {
      const float determinant = glm::determinant(glm::mat3(barModel));
      if (!(std::abs(determinant) > kMinDeterminant) || color.a <= 0.0f) continue;
      const glm::mat3 normalMatrix = glm::inverseTranspose(glm::mat3(barModel));
      const float cameraDistance = glm::distance(Vec3(barModel[3]), cameraPosition);
      std::vector<PartDraw>& draws = color.a < 1.0f ? translucent_ : opaque_;
      for (const MeshPart& part : box.parts) {
        draws.push_back({&box, part, barModel, normalMatrix, color,
                         (determinant < 0.0f) != viewMirrors, cameraDistance});
      }
    }
  }
  std::stable_sort(
      translucent_.begin(), translucent_.end(),
      [](const PartDraw& a, const PartDraw& b) { return a.cameraDistance > b.cameraDistance; });

  program_->Use();
  glUniformMatrix4fv(viewProjectionLocation_, 1, GL_FALSE, glm::value_ptr(viewProjection));
  glUniform3fv(lightDirectionLocation_, 1, glm::value_ptr(lightDirection));
  glUniform3fv(lightColorLocation_, 1, glm::value_ptr(lightColor));
  glUniform3fv(ambientLocation_, 1, glm::value_ptr(ambient));
  glUniform3fv(cameraPositionLocation_, 1, glm::value_ptr(cameraPosition));
  glUniform3f(fogColorLocation_, fog.fogColor.r, fog.fogColor.g, fog.fogColor.b);
  glUniform2f(fogRangeLocation_, fog.fogStartDistance, fog.fogEndDistance);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glDisable(GL_BLEND);
  for (const PartDraw& draw : opaque_)
    DrawPart(draw);
  if (!translucent_.empty()) {
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    for (const PartDraw& draw : translucent_)
      DrawPart(draw);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
  }
  glBindVertexArray(0);
  glDisable(GL_CULL_FACE);
  glDisable(GL_DEPTH_TEST);
  drawnParts_ = opaque_.size() + translucent_.size();
}

void SceneRenderer::DrawPart(const PartDraw& draw) const {
  glFrontFace(draw.clockwiseFront ? GL_CW : GL_CCW);
  glUniformMatrix4fv(modelLocation_, 1, GL_FALSE, glm::value_ptr(draw.model));
  glUniformMatrix3fv(normalMatrixLocation_, 1, GL_FALSE, glm::value_ptr(draw.normalMatrix));
  glUniform4fv(colorLocation_, 1, glm::value_ptr(draw.color));
  glBindVertexArray(draw.mesh->vertexArray);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(draw.part.indexCount), GL_UNSIGNED_INT,
                 reinterpret_cast<const void*>(draw.part.firstIndex * sizeof(uint32_t)));
}

}  // namespace app::desktop
