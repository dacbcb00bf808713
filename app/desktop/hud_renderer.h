#pragma once
// HudRenderer: draws the HUD's draw items over the scene from one vertex buffer with one texture
// (the glyph atlases of the font's regular and bold weights, one above the other), in as many
// draws as the items change from one of its programs to another (see hud_shader.h). Panels
// are rectangles, images their sprite's shape, drop shadows soft plates under them, sliders two
// pills (the track and its fill), text glyph quads; everything of a button held down draws
// darkened by kPressedShade (and smaller, as the draw list lays it out).

#include "app/desktop/gl_program.h"
#include "app/desktop/glyph_atlas.h"
#include "app/desktop/hud_shader.h"
#include "platform/core/math.h"
#include "platform/ui/hud_draw_item.h"

#include <GLES3/gl3.h>

#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace app::desktop {

// The colour factor of a pressed button's pictures.
inline constexpr float kPressedShade = 0.85f;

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

  // Quads drawn by the latest Draw, and the draws they took.
  size_t QuadCount() const { return vertices_.size() / 4; }
  size_t DrawCalls() const { return runs_.size(); }

 private:
  struct Vertex {
    platform::Vec2 position;
    platform::Vec2 local;
    platform::Vec2 size;
    platform::Vec2 uv;
    platform::ColorRgba color;
    int32_t shape;
  };

  // Quads in a row drawn by one program.
  struct Run {
    HudProgram program;
    size_t firstQuad;
    size_t quadCount;
  };

  HudRenderer() = default;
  void AddItem(const platform::HudDrawItem& item);
  void AddText(const platform::HudDrawItem& item, platform::ColorRgba color);
  // `uvMin` and `uvMax` are a glyph's atlas corners; other shapes take their parameters from
  // `uvMin` on every corner.
  void AddQuad(const platform::Rect& rect, platform::ColorRgba color, int32_t shape,
               platform::Vec2 uvMin = platform::Vec2(0.0f),
               std::optional<platform::Vec2> uvMax = std::nullopt);

  std::array<std::unique_ptr<GlProgram>, std::size(kHudPrograms)> programs_;  // by HudProgram
  std::unique_ptr<GlyphAtlas> atlas_;      // regular weight, the texture's upper half
  std::unique_ptr<GlyphAtlas> boldAtlas_;  // bold weight, its lower half
  GLuint atlasTexture_ = 0;
  GLuint vertexArray_ = 0;
  GLuint vertexBuffer_ = 0;
  GLuint indexBuffer_ = 0;
  size_t indexCapacity_ = 0;  // quads the index buffer holds
  std::vector<Vertex> vertices_;
  std::vector<Run> runs_;
};

}  // namespace app::desktop
