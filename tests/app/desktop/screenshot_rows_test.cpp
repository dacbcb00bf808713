/*
 * Checks that FlipRows reverses whole rows in place and keeps the bytes within a row in order, for
 * no rows, one row, and even and odd counts.
 */
#include "app/desktop/screenshot.h"

#include <gtest/gtest.h>

#include <string>

namespace app::desktop {
namespace {

TEST(FlipRows, ReversesTheRowOrder) {
  struct Case {
    std::vector<uint8_t> pixels;
    size_t rowBytes;
    std::vector<uint8_t> flipped;
  };
  const Case cases[] = {
      {{}, 2, {}},
      {{1, 2}, 2, {1, 2}},
      {{1, 2, 3, 4}, 2, {3, 4, 1, 2}},
      {{1, 2, 3, 4, 5, 6}, 2, {5, 6, 3, 4, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.pixels.size() / c.rowBytes) + " rows");
    std::vector<uint8_t> pixels = c.pixels;
    // The row count follows from the buffer size: six bytes at two a row make three, whose middle
    // row stays put.
    FlipRows(pixels, c.rowBytes, pixels.size() / c.rowBytes);
    EXPECT_EQ(pixels, c.flipped);
  }
}

}  // namespace
}  // namespace app::desktop
