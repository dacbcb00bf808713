/*
 * Checks baking a font into one atlas and laying out lines of text as textured quads. The fixture
 * bakes the default font once for the suite, and its tests read that shared atlas: line widths and
 * quads are compared with a fixed rectangle, and texture coordinates are followed back to the
 * baked pixels. The UTF-8 decoding is tested on its own, without an atlas. Screen y grows
 * downwards throughout.
 */
#include "app/desktop/glyph_atlas.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace app::desktop {
namespace {

using platform::Rect;
using platform::TextAlignment;

class GlyphAtlasTest : public testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string error;
    // The suite owns the atlas through a raw static pointer, so release() hands it over here and
    // TearDownTestSuite must delete it.
    atlas_ = GlyphAtlas::Bake(GlyphAtlas::kDefaultFontPath, error).release();
    ASSERT_NE(atlas_, nullptr) << error;
  }
  static void TearDownTestSuite() {
    delete atlas_;
    atlas_ = nullptr;
  }
  // A fatal failure in SetUp keeps the test's body from running, so a failed bake is not followed
  // by a null dereference in each test.
  void SetUp() override { ASSERT_NE(atlas_, nullptr); }

  // The horizontal extent of the ink of laid-out quads.
  static std::pair<float, float> InkSpan(const std::vector<GlyphQuad>& quads) {
    // The limits start inverted so that the first quad replaces both. Without quads they stay
    // inverted, which fails the position checks that use them.
    float left = 1e9f;
    float right = -1e9f;
    for (const GlyphQuad& quad : quads) {
      left = std::min(left, quad.screenRect.min.x);
      right = std::max(right, quad.screenRect.Max().x);
    }
    return {left, right};
  }

  static GlyphAtlas* atlas_;
  // Spans x 100 to 500 and y 200 to 280, so its centre is (300, 240).
  const Rect rect_{{100.0f, 200.0f}, {400.0f, 80.0f}};
};
GlyphAtlas* GlyphAtlasTest::atlas_ = nullptr;

TEST_F(GlyphAtlasTest, MissingFontNamesTheFile) {
  std::string error;
  EXPECT_EQ(GlyphAtlas::Bake("/nonexistent/Font.ttf", error), nullptr);
  EXPECT_NE(error.find("/nonexistent/Font.ttf"), std::string::npos) << error;
}

TEST_F(GlyphAtlasTest, AlignmentPlacesTheLineInItsRectangle) {
  const float size = 40.0f;
  const float width = atlas_->LineWidth("Merge", size);
  ASSERT_GT(width, 0.0f);
  // Glyph bearings put the ink a few pixels inside the advance box.
  const float slack = size * 0.15f;
  {
    SCOPED_TRACE("left");
    const auto [left, right] = InkSpan(atlas_->LayOut("Merge", size, rect_, TextAlignment::kLeft));
    EXPECT_NEAR(left, rect_.min.x, slack);
    EXPECT_NEAR(right, rect_.min.x + width, slack);
  }
  {
    SCOPED_TRACE("right");
    const auto [left, right] = InkSpan(atlas_->LayOut("Merge", size, rect_, TextAlignment::kRight));
    EXPECT_NEAR(right, rect_.Max().x, slack);
    EXPECT_NEAR(left, rect_.Max().x - width, slack);
  }
  {
    SCOPED_TRACE("centre");
    const auto [left, right] =
        InkSpan(atlas_->LayOut("Merge", size, rect_, TextAlignment::kCenter));
    // The middle of the ink is compared, not its edges, so bearings of similar size on both sides
    // cancel out.
    EXPECT_NEAR((left + right) * 0.5f, rect_.Center().x, slack);
  }
}

TEST_F(GlyphAtlasTest, GlyphsScaleWithTheSizeAndStayInTheLineBox) {
  EXPECT_NEAR(atlas_->LineWidth("Merge", 80.0f), 2.0f * atlas_->LineWidth("Merge", 40.0f), 1e-3f);
  for (float size : {16.0f, 40.0f, 120.0f}) {
    SCOPED_TRACE("size " + std::to_string(size));
    const auto quads = atlas_->LayOut("Hg", size, rect_, TextAlignment::kCenter);
    ASSERT_EQ(quads.size(), 2u);
    // The line box is as high as the font size and centred on the rectangle, which does not limit
    // it: size 120 gives y 180 to 300, past the rectangle's 200 to 280. One pixel of overshoot is
    // allowed below.
    const float top = rect_.Center().y - size * 0.5f;
    const float bottom = rect_.Center().y + size * 0.5f;
    for (const GlyphQuad& quad : quads) {
      EXPECT_GE(quad.screenRect.min.y, top - 1.0f);
      EXPECT_LE(quad.screenRect.Max().y, bottom + 1.0f);
    }
    // "H" sits on the baseline and rises most of the line; "g" descends below it.
    EXPECT_GT(quads[0].screenRect.size.y, size * 0.5f);
    EXPECT_GT(quads[1].screenRect.Max().y, quads[0].screenRect.Max().y);
  }
}

TEST_F(GlyphAtlasTest, EachCharacterGivesOneQuadAndBlanksNone) {
  struct Case {
    std::string text;
    size_t quads;
  };
  // Quads follow characters, not bytes: the fourth text has five bytes but three characters. A
  // character without a baked glyph still takes one quad, while a space moves the line on without
  // one.
  const Case cases[] = {{"", 0},
                        {" ", 0},
                        {"A B", 2},
                        {"\xc3\xa9t\xc3\xa9", 3},
                        {"12 450", 5},
                        {"\xe2\x80\x93", 1},
                        {"\xe4\xb8\xad", 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("\"" + c.text + "\"");
    EXPECT_EQ(atlas_->LayOut(c.text, 30.0f, rect_, TextAlignment::kLeft).size(), c.quads);
  }
}

TEST_F(GlyphAtlasTest, CharactersNotBakedShowTheFallback) {
  const auto fallback = atlas_->LayOut("?", 30.0f, rect_, TextAlignment::kLeft);
  const auto missing = atlas_->LayOut("\xe4\xb8\xad", 30.0f, rect_, TextAlignment::kLeft);
  ASSERT_EQ(fallback.size(), 1u);
  ASSERT_EQ(missing.size(), 1u);
  // Equal texture coordinates mean that both quads show the same glyph image; their places on
  // screen are not compared.
  EXPECT_EQ(missing[0].uvMin, fallback[0].uvMin);
  EXPECT_EQ(missing[0].uvMax, fallback[0].uvMax);
}

TEST_F(GlyphAtlasTest, QuadsShowInkedPartsOfTheAtlas) {
  const auto quads = atlas_->LayOut("W", 30.0f, rect_, TextAlignment::kLeft);
  ASSERT_EQ(quads.size(), 1u);
  const auto& pixels = atlas_->Pixels();
  const int size = GlyphAtlas::kAtlasSize;
  // Texture coordinates are fractions of the atlas side, so multiplying by its size gives the
  // glyph's box in pixels, which the loop reads row by row.
  const int x0 = static_cast<int>(quads[0].uvMin.x * size);
  const int y0 = static_cast<int>(quads[0].uvMin.y * size);
  const int x1 = static_cast<int>(quads[0].uvMax.x * size);
  const int y1 = static_cast<int>(quads[0].uvMax.y * size);
  int inked = 0;
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x)
      inked += pixels[static_cast<size_t>(y) * size + x] > 128;
  }
  // More than a tenth of the box must be over half bright. An empty box fails too, since 0 is not
  // greater than 0.
  EXPECT_GT(inked, (x1 - x0) * (y1 - y0) / 10);
}

TEST(DecodeUtf8, DecodesAndReplacesMalformedSequences) {
  struct Case {
    std::string utf8;
    std::u32string codePoints;
  };
  // A malformed sequence gives one replacement character for each bad byte, so the cut-off
  // three-byte sequence gives two. A lead byte followed by "(" must not swallow the bracket.
  const Case cases[] = {
      {"Ab", U"Ab"},
      {"\xc3\xa9", U"\u00e9"},
      {"\xe2\x82\xac", U"\u20ac"},
      {"\xf0\x9f\x98\x80", U"\U0001f600"},
      {"\xff", U"\ufffd"},
      {"\xe2\x82", U"\ufffd\ufffd"},
      {"\xc3(", U"\ufffd("},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("case of " + std::to_string(c.utf8.size()) + " bytes");
    EXPECT_EQ(DecodeUtf8(c.utf8), c.codePoints);
  }
}

}  // namespace
}  // namespace app::desktop
