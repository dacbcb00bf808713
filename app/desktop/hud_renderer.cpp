/*
 * Turns HUD items into quads on the CPU and draws them in batches. Create builds the programs, one
 * font texture and the buffers; after that, Draw runs AddItem over the items, which append
 * vertices through AddQuad, directly or by way of AddText. AddQuad also records runs of
 * neighbouring quads that share a program, and Draw issues one indexed call for each run. Both
 * lists are cleared at the start of Draw and kept afterwards for the counters. The GL context must
 * be current for Create, Draw and destruction.
 */
#include "app/desktop/hud_renderer.h"

#include "platform/core/log.h"

#include <algorithm>
#include <cstddef>

namespace app::desktop {

namespace {

using platform::ColorRgba;
using platform::HudDrawItem;
using platform::HudDrawKind;
using platform::Rect;
using platform::SpriteShape;
using platform::Vec2;

// A corner radius no shape reaches: the rounded rectangle becomes a circle or a pill.
constexpr float kFullyRound = 1e5f;

// The atlas image of `path`, or nullptr (logged) when the font cannot be baked.
std::unique_ptr<GlyphAtlas> BakeLogged(const char* path) {
  std::string error;
  auto atlas = GlyphAtlas::Bake(path, error);
  if (!atlas) platform::log::Error("desktop: {}; the HUD draws no text in it", error);
  return atlas;
}

}  // namespace

std::unique_ptr<HudRenderer> HudRenderer::Create(std::string& error) {
  std::unique_ptr<HudRenderer> renderer(new HudRenderer());
  // Indexed by the program's value, so the names must follow the enum's order.
  constexpr const char* kNames[] = {"hud text", "hud flat", "hud rounded", "hud icon"};
  for (const HudProgram program : kHudPrograms) {
    const std::string fragmentSource = HudFragmentShader(program);
    const auto index = static_cast<size_t>(program);
    renderer->programs_[index] =
        GlProgram::Build(kNames[index], HudVertexShader(), fragmentSource.c_str(), error);
    // An early return destroys the half-built renderer; its GL names are still 0, which the delete
    // calls ignore.
    if (!renderer->programs_[index]) return nullptr;
  }
  renderer->atlas_ = BakeLogged(GlyphAtlas::kDefaultFontPath);
  renderer->boldAtlas_ = BakeLogged(GlyphAtlas::kBoldFontPath);

  // Both weights in one texture, the regular above the bold; a weight that failed stays blank.
  std::vector<uint8_t> pixels(static_cast<size_t>(GlyphAtlas::kAtlasSize) * GlyphAtlas::kAtlasSize *
                              2);
  if (renderer->atlas_) {
    std::copy(renderer->atlas_->Pixels().begin(), renderer->atlas_->Pixels().end(), pixels.begin());
  }
  if (renderer->boldAtlas_) {
    std::copy(renderer->boldAtlas_->Pixels().begin(), renderer->boldAtlas_->Pixels().end(),
              pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 2));
  }
  glGenTextures(1, &renderer->atlasTexture_);
  glBindTexture(GL_TEXTURE_2D, renderer->atlasTexture_);
  // The rows are tightly packed bytes, and an alignment of 1 reads them correctly at any atlas
  // width.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, GlyphAtlas::kAtlasSize, GlyphAtlas::kAtlasSize * 2, 0,
               GL_RED, GL_UNSIGNED_BYTE, pixels.data());
  glGenerateMipmap(GL_TEXTURE_2D);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);

  glGenVertexArrays(1, &renderer->vertexArray_);
  glGenBuffers(1, &renderer->vertexBuffer_);
  glGenBuffers(1, &renderer->indexBuffer_);
  glBindVertexArray(renderer->vertexArray_);
  glBindBuffer(GL_ARRAY_BUFFER, renderer->vertexBuffer_);
  // With a buffer bound to GL_ARRAY_BUFFER, the pointer argument is a byte offset into it, and the
  // vertex array records that buffer for the attribute.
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
  // The integer form keeps the shape code an int, as the shader's input declares it;
  // glVertexAttribPointer would convert it to float.
  glVertexAttribIPointer(5, 1, GL_INT, sizeof(Vertex),
                         reinterpret_cast<const void*>(offsetof(Vertex, shape)));
  // The vertex array remembers the index buffer bound while it is current, so Draw gets it back by
  // binding the vertex array alone.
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
                          std::optional<Vec2> uvMax) {
  const HudProgram program = ProgramFor(shape);
  if (runs_.empty() || runs_.back().program != program) {
    // The first quad is taken before this quad's vertices are added. Two flat quads, three glyphs
    // and another flat quad give runs (0, 2), (2, 3) and (5, 1); the flat ones are not merged,
    // because that would change the back-to-front order.
    runs_.push_back({program, vertices_.size() / 4, 0});
  }
  ++runs_.back().quadCount;
  const Vec2 corners[] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  for (Vec2 corner : corners) {
    // Without uvMax the four corners carry the same value, so interpolation hands the shader an
    // unchanged parameter.
    const Vec2 uv = uvMax ? glm::mix(uvMin, *uvMax, corner) : uvMin;
    vertices_.push_back({rect.min + corner * rect.size, corner, rect.size, uv, color, shape});
  }
}

void HudRenderer::AddText(const HudDrawItem& item, ColorRgba color) {
  // Bold text falls back to the regular weight when the bold font failed to bake, but regular text
  // has no such fallback.
  const GlyphAtlas* atlas = item.bold && boldAtlas_ ? boldAtlas_.get() : atlas_.get();
  if (!atlas) return;
  // The texture holds the regular weight above the bold one.
  const float top = atlas == boldAtlas_.get() ? 0.5f : 0.0f;
  for (const GlyphQuad& glyph :
       atlas->LayOut(item.text, item.fontSizePixels, item.screenRect, item.alignment)) {
    // Each weight fills half the texture's height, so an atlas v of 0.25 becomes 0.125 for regular
    // and 0.625 for bold.
    AddQuad(glyph.screenRect, color, kHudTextShape, {glyph.uvMin.x, top + glyph.uvMin.y * 0.5f},
            Vec2(glyph.uvMax.x, top + glyph.uvMax.y * 0.5f));
  }
}

void HudRenderer::AddItem(const HudDrawItem& item) {
  const float shade = item.pressed ? kPressedShade : 1.0f;
  const auto shaded = [shade](ColorRgba color) {
    // Only the colour is darkened; scaling alpha as well would make a pressed button more
    // transparent.
    return ColorRgba(platform::Vec3(color) * shade, color.a);
  };
  const auto shape = item.sprite ? item.sprite->shape : SpriteShape::kRectangle;
  switch (item.kind) {
    case HudDrawKind::kPanel:
      AddQuad(item.screenRect, shaded(item.color), HudShapeCode(SpriteShape::kRectangle));
      break;
    case HudDrawKind::kImage:
      AddQuad(item.screenRect, shaded(item.color), HudShapeCode(shape),
              Vec2(item.cornerRadiusPixels, 0.0f));
      break;
    case HudDrawKind::kShadow: {
      // The shadow shader handles rounded boxes and circles alone, so other shapes cast none. An
      // item without a sprite counts as a rectangle here.
      if (shape != SpriteShape::kRoundedRectangle && shape != SpriteShape::kCircle &&
          shape != SpriteShape::kRectangle) {
        break;
      }
      const float radius = shape == SpriteShape::kCircle      ? kFullyRound
                           : shape == SpriteShape::kRectangle ? 0.0f
                                                              : item.cornerRadiusPixels;
      // The quad grows by the blur on each side to leave room for the fade: 100 x 40 with blur 8
      // becomes 116 x 56. The shader takes the blur off again to find the shape.
      const Rect spread{item.screenRect.min - Vec2(item.blurPixels),
                        item.screenRect.size + Vec2(2.0f * item.blurPixels)};
      AddQuad(spread, item.color, kHudShadowShape, Vec2(radius, item.blurPixels));
      break;
    }
    case HudDrawKind::kSlider: {
      const auto pill = HudShapeCode(SpriteShape::kRoundedRectangle);
      AddQuad(item.screenRect, shaded(item.color), pill, Vec2(kFullyRound, 0.0f));
      const float fill = platform::Clamp(item.fillFraction, 0.0f, 1.0f);
      // An empty slider gets no fill quad. The shader caps the radius at half the shorter side, so
      // a 200 x 20 track filled to 0.05 shows a 10 x 20 pill of radius 5.
      if (fill > 0.0f) {
        const Rect filled{item.screenRect.min,
                          {item.screenRect.size.x * fill, item.screenRect.size.y}};
        AddQuad(filled, shaded(item.fillColor), pill, Vec2(kFullyRound, 0.0f));
      }
      break;
    }
    case HudDrawKind::kText:
      AddText(item, shaded(item.color));
      break;
  }
}

void HudRenderer::Draw(std::span<const HudDrawItem> items, Vec2 screenPixels) {
  vertices_.clear();
  runs_.clear();
  for (const HudDrawItem& item : items)
    AddItem(item);
  if (vertices_.empty()) return;

  const size_t quads = vertices_.size() / 4;
  glBindVertexArray(vertexArray_);
  // The vertex array must already be bound, since the upload below goes to the index buffer it
  // holds. A capacity of 100 grows to 200 for 101 quads, but straight to 500 for 500.
  if (quads > indexCapacity_) {
    // Indices only depend on the quad count; grow them in doublings.
    indexCapacity_ = std::max<size_t>(quads, indexCapacity_ * 2);
    std::vector<uint32_t> indices;
    indices.reserve(indexCapacity_ * 6);
    for (uint32_t quad = 0; quad < indexCapacity_; ++quad) {
      const uint32_t base = quad * 4;
      // Two triangles share the diagonal from corner 0 to corner 2: quad 3 gives 12, 13, 14 and
      // 12, 14, 15.
      indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
    }
    glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                 static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)), indices.data(),
                 GL_DYNAMIC_DRAW);
  }
  glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices_.size() * sizeof(Vertex)),
               vertices_.data(), GL_STREAM_DRAW);

  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlasTexture_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha uses GL_ONE so the target's coverage is kept: source 0.5 over 1 gives 0.5 + 0.5 = 1,
  // where GL_SRC_ALPHA would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  for (const Run& run : runs_) {
    const GlProgram& program = *programs_[static_cast<size_t>(run.program)];
    program.Use();
    // Uniform values belong to a program, so they are set after each switch.
    glUniform2f(program.Uniform("uScreen"), screenPixels.x, screenPixels.y);
    glUniform1i(program.Uniform("uAtlas"), 0);
    // The offset is in bytes: a run starting at quad 2 begins at 2 * 6 * 4 = 48.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(run.quadCount * 6), GL_UNSIGNED_INT,
                   reinterpret_cast<const void*>(run.firstQuad * 6 * sizeof(uint32_t)));
  }
  // Depth testing and culling stay disabled after this, so later drawing that needs them has to
  // enable them itself.
  glDisable(GL_BLEND);
  glBindVertexArray(0);
}

}  // namespace app::desktop
