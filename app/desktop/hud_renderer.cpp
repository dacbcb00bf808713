#include "app/desktop/hud_renderer.h"

#include "app/desktop/hud_shader.h"
#include "platform/core/log.h"

#include <algorithm>
#include <cstddef>

namespace app::desktop {

namespace {

using platform::ColorRgba;
using platform::HudDrawItem;
using platform::HudDrawKind;
using platform::Rect;
using platform::Vec2;

}  // namespace

std::unique_ptr<HudRenderer> HudRenderer::Create(std::string& error) {
  std::unique_ptr<HudRenderer> renderer(new HudRenderer());
  const std::string fragmentSource = HudFragmentShader();
  renderer->program_ = GlProgram::Build("hud", HudVertexShader(), fragmentSource.c_str(), error);
  if (!renderer->program_) return nullptr;
  renderer->screenLocation_ = renderer->program_->Uniform("uScreen");
  renderer->atlasLocation_ = renderer->program_->Uniform("uAtlas");

  std::string fontError;
  renderer->atlas_ = GlyphAtlas::Bake(GlyphAtlas::kDefaultFontPath, fontError);
  if (!renderer->atlas_) platform::log::Error("desktop: {}; the HUD draws no text", fontError);

  glGenTextures(1, &renderer->atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, renderer->atlasTexture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  if (renderer->atlas_) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kAtlasSize, GlyphAtlas::kAtlasSize, 0, GL_RED,
                 GL_UNSIGNED_BYTE, renderer->atlas_->Pixels().data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    const uint8_t blank = 0;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, 1, 1, 0, GL_RED, GL_UNSIGNED_BYTE, &blank);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenVertexArrays(1, &renderer->vertexArray_);
  glGenBuffers(1, &renderer->vertexBuffer_);
  glGenBuffers(1, &renderer->indexBuffer_);
  glBindVertexArray(renderer->vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, renderer->vertexBuffer_);
  const auto attribute = [](GLuint index, GLint components, size_t offset) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, components, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                          reinterpret_cast<const void*>(offset));
  };
  attribute(0, 2, offsetof(Vertex, position));
  attribute(1, 2, offsetof(Vertex, local));
  attribute(2, 2, offsetof(Vertex, size));
  attribute(3, 2, offsetof(Vertex, uv));
  attribute(4, 4, offsetof(Vertex, color));
  glEnableVertexAttribArray(5);
  glVertexAttribIPointer(5, 1, GL_INT, sizeof(Vertex),
                         reinterpret_cast<const void*>(offsetof(Vertex, shape)));
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, renderer->indexBuffer_);
  glBindVertexArray(0);
  return renderer;
}

HudRenderer::~HudRenderer() {
  glDeleteTextures(1, &atlasTexture_);
  glDeleteVertexArrays(1, &vertexArray_);
  glDeleteBuffers(1, &vertexBuffer_);
  glDeleteBuffers(1, &indexBuffer_);
}

void HudRenderer::AddQuad(const Rect& rect, ColorRgba color, int32_t shape, Vec2 uvMin,
                          Vec2 uvMax) {
  const Vec2 corners[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  for (Vec2 corner : corners) {
    vertices_.push_back({rect.min + corner * rect.size, corner, rect.size,
                         glm::mix(uvMin, uvMax, corner), color, shape});
  }
}

void HudRenderer::AddItem(const HudDrawItem& item) {
  const float shade = item.pressed ? kPressedShade : 1.0f;
  const auto shaded = [shade](ColorRgba color) {
    return ColorRgba(platform::Vec3(color) * shade, color.a);
  };
  switch (item.kind) {
    case HudDrawKind::kPanel:
      AddQuad(item.screenRect, shaded(item.color), HudShapeCode(platform::SpriteShape::kRectangle));
      break;
    case HudDrawKind::kImage: {
      const auto shape = item.sprite ? item.sprite->shape : platform::SpriteShape::kRectangle;
      AddQuad(item.screenRect, shaded(item.color), HudShapeCode(shape));
      break;
    }
    case HudDrawKind::kSlider: {
      const auto rectangle = HudShapeCode(platform::SpriteShape::kRectangle);
      AddQuad(item.screenRect, shaded(item.color), rectangle);
      const float fill = platform::Clamp(item.fillFraction, 0.0f, 1.0f);
      if (fill > 0.0f) {
        const Rect filled{item.screenRect.min,
                          {item.screenRect.size.x * fill, item.screenRect.size.y}};
        AddQuad(filled, shaded(item.fillColor), rectangle);
      }
      break;
    }
    case HudDrawKind::kText:
      if (!atlas_) break;
      for (const GlyphQuad& glyph :
           atlas_->LayOut(item.text, item.fontSizePixels, item.screenRect, item.alignment)) {
        AddQuad(glyph.screenRect, shaded(item.color), kHudTextShape, glyph.uvMin, glyph.uvMax);
      }
      break;
  }
}

void HudRenderer::Draw(std::span<const HudDrawItem> items, Vec2 screenPixels) {
  vertices_.clear();
  for (const HudDrawItem& item : items)
    AddItem(item);
  if (vertices_.empty()) return;

  const size_t quads = vertices_.size() / 4;
  glBindVertexArray(vertexArray_);
  if (quads > indexCapacity_) {
    // Indices only depend on the quad count; grow them in doublings.
    indexCapacity_ = std::max<size_t>(quads, indexCapacity_ * 2);
    std::vector<uint32_t> indices;
    indices.reserve(indexCapacity_ * 6);
    for (uint32_t quad = 0; quad < indexCapacity_; ++quad) {
      const uint32_t base = quad * 4;
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_DYNAMIC_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);

  program_->Use();
  glUniform2f(screenLocation_, screenPixels.x, screenPixels.y);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glUniform1i(atlasLocation_, 0);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace app::desktop
