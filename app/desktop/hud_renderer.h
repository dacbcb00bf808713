#pragma once
// HudRenderer: draws the HUD's draw items over the scene in one batched draw with one texture
// (the glyph atlas). Panels and slider parts are rectangles, images their sprite's shape, text
// glyph quads; everything of a button held down draws darkened by kPressedShade.

#include "app/desktop/gl_program.h"
#include "app/desktop/glyph_atlas.h"
#include "platform/core/math.h"
#include "platform/ui/hud_draw_item.h"

#include <GLES3/gl3.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace app::desktop {

// The colour factor of a pressed button's pictures.
inline constexpr float kPressedShade = 0.75f;

class HudRenderer {
 public:
  // Needs a current GL context; on failure returns nullptr and sets `error`. A font that cannot
  // be baked is logged once and the HUD draws without text.
  static std::unique_ptr<HudRenderer> Create(std::string& error);
  ~HudRenderer();
  HudRenderer(const HudRenderer&) = delete;
  HudRenderer& operator=(const HudRenderer&) = delete;

  // Draws `items` (back to front) over the current viewport, which shows a screen of
  // `screenPixels`, the size the HUD laid out for.
  void Draw(std::span<const platform::HudDrawItem> items, platform::Vec2 screenPixels);

  // Quads drawn by the latest Draw.
  size_t QuadCount() const { return vertices_.size() / 4; }

 private:
  struct Vertex {
    platform::Vec2 position;
    platform::Vec2 local;
    platform::Vec2 size;
    platform::Vec2 uv;
    platform::ColorRgba color;
    int32_t shape;
  };

  HudRenderer() = default;
  void AddItem(const platform::HudDrawItem& item);
  void AddQuad(const platform::Rect& rect, platform::ColorRgba color, int32_t shape,
               platform::Vec2 uvMin = platform::Vec2(0.0f),
               platform::Vec2 uvMax = platform::Vec2(0.0f));

  std::unique_ptr<GlProgram> program_;
  GLint screenLocation_ = -1;
  GLint atlasLocation_ = -1;
  std::unique_ptr<GlyphAtlas> atlas_;
  GLuint atlasTexture_ = 0;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  size_t indexCapacity_ = 0;  // quads the index buffer holds
  std::vector<Vertex> vertices_;
};

}  // namespace app::desktop
