#pragma once
// GlyphAtlas: one font's glyphs baked by stb_truetype into a single-channel texture image, and
// the layout of a line of text as textured quads. Glyphs are baked once at kBakePixels and scaled
// to each text's size; the padding between them keeps three mipmap levels free of bleeding.

#include "platform/core/math.h"
#include "platform/ui/rect.h"
#include "platform/ui/text.h"

#include <stb/stb_truetype.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace app::desktop {

// One glyph of laid-out text: where it goes on screen and which part of the atlas it shows.
struct GlyphQuad {
  platform::Rect screenRect;  // pixels, min at the top-left corner
  platform::Vec2 uvMin;       // atlas texture coordinates of the top-left corner
  platform::Vec2 uvMax;
};

class GlyphAtlas {
 public:
  // The font's line height (ascent to descent) the glyphs are baked at, pixels.
  static constexpr float kBakePixels = 64.0f;
  static constexpr int kAtlasSize = 1024;
  static constexpr int kPaddingPixels = 8;
  static constexpr char32_t kFallback = U'?';

  // The HUD's font in its two weights, from fonts-dejavu-core.
  static constexpr const char* kDefaultFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr const char* kBoldFontPath =
      "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // Bakes the font at `fontPath`; on failure returns nullptr and sets `error` to a message naming
  // the file.
  static std::unique_ptr<GlyphAtlas> Bake(const std::filesystem::path& fontPath,
                                          std::string& error);

  // The atlas image, kAtlasSize × kAtlasSize coverage values, rows from the top.
  const std::vector<uint8_t>& Pixels() const { return pixels_; }

  // The advance width of one line of UTF-8 text at a line height of `pixelHeight`.
  float LineWidth(std::string_view utf8, float pixelHeight) const;
  // Quads for one line of UTF-8 text `pixelHeight` high, centred vertically in `rect` and placed
  // horizontally by `alignment`. Characters the atlas lacks show as kFallback; blanks give no quad.
  std::vector<GlyphQuad> LayOut(std::string_view utf8, float pixelHeight,
                                const platform::Rect& rect,
                                platform::TextAlignment alignment) const;

 private:
  GlyphAtlas() = default;
  // The packed glyph for a code point, the fallback for one not baked.
  const stbtt_packedchar& Glyph(char32_t codePoint) const;
  float Kerning(char32_t previous, char32_t next) const;

  std::vector<unsigned char> fontData_;  // the font file; fontInfo_ points into it
  stbtt_fontinfo fontInfo_{};
  float fontScale_ = 1.0f;     // font units to pixels at kBakePixels
  float ascentPixels_ = 0.0f;  // at kBakePixels
  std::vector<stbtt_packedchar> glyphs_;
  std::unordered_map<char32_t, size_t> glyphIndex_;
  std::vector<uint8_t> pixels_;
};

// The code points of UTF-8 text; a malformed sequence gives U+FFFD and decoding goes on.
std::u32string DecodeUtf8(std::string_view utf8);

}  // namespace app::desktop
