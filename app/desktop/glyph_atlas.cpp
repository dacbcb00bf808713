/*
 * Bakes a font into one coverage image and turns lines of UTF-8 text into quads that sample it.
 * Bake loads the file, reads the font's metrics, packs the glyphs and indexes them by code point;
 * the other methods only read that result. LineWidth and LayOut advance the pen by the same steps,
 * so the width used for alignment agrees with the quads placed. Metrics are held at the bake size
 * and scaled by pixelHeight / kBakePixels.
 */
#include "app/desktop/glyph_atlas.h"

#include <fstream>
#include <iterator>

namespace app::desktop {

namespace {

using platform::Rect;
using platform::TextAlignment;
using platform::Vec2;

// Printable ASCII, Latin-1, and the punctuation, arrows and symbols HUD text uses. tools/web keeps
// these glyphs, and no others, in the web build's copy of the font: a code point added here goes
// into its list too.
std::vector<int> BakedCodePoints() {
  std::vector<int> codePoints;
  // This range must keep '?', because Glyph relies on the fallback being baked.
  for (int c = 0x20; c <= 0x7e; ++c)
    codePoints.push_back(c);
  for (int c = 0xa0; c <= 0xff; ++c)
    codePoints.push_back(c);
  for (int c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2026, 0x20ac, 0x2190,
                0x2191, 0x2192, 0x2193, 0x2212, 0x221e, 0x2605, 0x2713, 0x2715, 0xfffd}) {
    codePoints.push_back(c);
  }
  return codePoints;
}

}  // namespace

std::u32string DecodeUtf8(std::string_view utf8) {
  constexpr char32_t kReplacement = 0xfffd;
  std::u32string codePoints;
  size_t i = 0;
  while (i < utf8.size()) {
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // Length stays 0 for a byte that cannot start a sequence, such as a stray continuation byte.
    // For C3 A9 the lead gives length 2 and value 3, and the loop below makes (3 << 6) | 0x29 =
    // 0xe9.
    int length = 0;
    char32_t value = 0;
    if (lead < 0x80) {
      length = 1;
      value = lead;
    } else if ((lead & 0xe0) == 0xc0) {
      length = 2;
      value = lead & 0x1f;
    } else if ((lead & 0xf0) == 0xe0) {
      length = 3;
      value = lead & 0x0f;
    } else if ((lead & 0xf8) == 0xf0) {
      length = 4;
      value = lead & 0x07;
    }
    // The bounds test comes before the loop reads any continuation byte, and the loop stops at the
    // first bad one.
    bool valid = length > 0 && i + length <= utf8.size();
    for (int k = 1; valid && k < length; ++k) {
      const auto next = static_cast<unsigned char>(utf8[i + k]);
      valid = (next & 0xc0) == 0x80;
      value = (value << 6) | (next & 0x3f);
    }
    if (!valid) {
      codePoints.push_back(kReplacement);
      // Skipping one byte lets decoding resume inside the broken sequence: E2 82 41 gives two
      // U+FFFD and then 'A'.
      ++i;
      continue;
    }
    codePoints.push_back(value);
    i += length;
  }
  return codePoints;
}

std::unique_ptr<GlyphAtlas> GlyphAtlas::Bake(const std::filesystem::path& fontPath,
                                             std::string& error) {
  std::ifstream file(fontPath, std::ios::binary);
  if (!file) {
    error = fontPath.string() + ": cannot open the font file";
    return nullptr;
  }
  std::unique_ptr<GlyphAtlas> atlas(new GlyphAtlas());
  // fontInfo_ keeps a pointer into this buffer and Kerning reads through it later, so the bytes
  // must not be reallocated after stbtt_InitFont.
  atlas->fontData_.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  const unsigned char* data = atlas->fontData_.data();
  if (atlas->fontData_.empty() ||
      !stbtt_InitFont(&atlas->fontInfo_, data, stbtt_GetFontOffsetForIndex(data, 0))) {
    error = fontPath.string() + ": not a TrueType font";
    return nullptr;
  }
  // The scale maps ascent minus descent to kBakePixels: with 1900 and -500 font units it is 64 /
  // 2400, and the ascent becomes about 50.7 pixels.
  atlas->fontScale_ = stbtt_ScaleForPixelHeight(&atlas->fontInfo_, kBakePixels);
  int ascent = 0;
  int descent = 0;
  int lineGap = 0;
  stbtt_GetFontVMetrics(&atlas->fontInfo_, &ascent, &descent, &lineGap);
  atlas->ascentPixels_ = ascent * atlas->fontScale_;

  std::vector<int> codePoints = BakedCodePoints();
  atlas->glyphs_.resize(codePoints.size());
  atlas->pixels_.assign(static_cast<size_t>(kAtlasSize) * kAtlasSize, 0);
  stbtt_pack_context context;
  if (!stbtt_PackBegin(&context, atlas->pixels_.data(), kAtlasSize, kAtlasSize, 0, kPaddingPixels,
                       nullptr)) {
    error = fontPath.string() + ": cannot start packing the glyph atlas";
    return nullptr;
  }
  stbtt_pack_range range{};
  range.font_size = kBakePixels;
  range.array_of_unicode_codepoints = codePoints.data();
  range.num_chars = static_cast<int>(codePoints.size());
  range.chardata_for_range = atlas->glyphs_.data();
  const bool packed = stbtt_PackFontRanges(&context, data, 0, &range, 1) != 0;
  // Packing ends before its result is tested, so the context's memory is released on failure too.
  stbtt_PackEnd(&context);
  if (!packed) {
    error = fontPath.string() + ": the glyphs do not fit a " + std::to_string(kAtlasSize) +
            " pixel atlas";
    return nullptr;
  }
  for (size_t i = 0; i < codePoints.size(); ++i) {
    // The packer writes glyphs_ in the order of codePoints, so one index serves both.
    atlas->glyphIndex_[static_cast<char32_t>(codePoints[i])] = i;
  }
  return atlas;
}

const stbtt_packedchar& GlyphAtlas::Glyph(char32_t codePoint) const {
  auto found = glyphIndex_.find(codePoint);
  if (found == glyphIndex_.end()) found = glyphIndex_.find(kFallback);
  return glyphs_[found->second];
}

float GlyphAtlas::Kerning(char32_t previous, char32_t next) const {
  // The result is in pixels at the bake size; callers still multiply by their own scale.
  return fontScale_ * stbtt_GetCodepointKernAdvance(&fontInfo_, static_cast<int>(previous),
                                                    static_cast<int>(next));
}

float GlyphAtlas::LineWidth(std::string_view utf8, float pixelHeight) const {
  const float scale = pixelHeight / kBakePixels;
  float width = 0.0f;
  char32_t previous = 0;
  for (char32_t codePoint : DecodeUtf8(utf8)) {
    if (previous) width += Kerning(previous, codePoint) * scale;
    width += Glyph(codePoint).xadvance * scale;
    previous = codePoint;
  }
  return width;
}

std::vector<GlyphQuad> GlyphAtlas::LayOut(std::string_view utf8, float pixelHeight,
                                          const Rect& rect, TextAlignment alignment) const {
  std::vector<GlyphQuad> quads;
  // The negated test also turns away NaN.
  if (!(pixelHeight > 0.0f)) return quads;
  const float scale = pixelHeight / kBakePixels;
  const float width = LineWidth(utf8, pixelHeight);
  float penX = rect.min.x;
  // For a rect from x 100 to 300 and text 80 wide, the pen starts at 160 when centred and at 220
  // when right-aligned.
  if (alignment == TextAlignment::kCenter) penX = rect.Center().x - width * 0.5f;
  if (alignment == TextAlignment::kRight) penX = rect.Max().x - width;
  // The line's top lies half its height above the centre, and the baseline one ascent below that
  // top: centre 100, height 32 and a scaled ascent of 24 give 84 + 24 = 108.
  const float baseline = rect.Center().y - pixelHeight * 0.5f + ascentPixels_ * scale;
  constexpr float kInverseSize = 1.0f / kAtlasSize;
  char32_t previous = 0;
  for (char32_t codePoint : DecodeUtf8(utf8)) {
    if (previous) penX += Kerning(previous, codePoint) * scale;
    const stbtt_packedchar& glyph = Glyph(codePoint);
    if (glyph.x1 > glyph.x0 && glyph.y1 > glyph.y0) {
      GlyphQuad quad;
      quad.screenRect.min = {penX + glyph.xoff * scale, baseline + glyph.yoff * scale};
      quad.screenRect.size = {(glyph.xoff2 - glyph.xoff) * scale,
                              (glyph.yoff2 - glyph.yoff) * scale};
      quad.uvMin = Vec2(glyph.x0, glyph.y0) * kInverseSize;
      quad.uvMax = Vec2(glyph.x1, glyph.y1) * kInverseSize;
      quads.push_back(quad);
    }
    // The advance stands outside the test above, so a space moves the pen although it adds no
    // quad.
    penX += glyph.xadvance * scale;
    previous = codePoint;
  }
  return quads;
}

}  // namespace app::desktop
