/*
 * Reads the bound framebuffer as RGBA, turns it top row first, drops the alpha and hands the
 * packed RGB to the PNG writer. Each failure is logged with the path and ends the write early.
 */
#include "app/desktop/screenshot.h"

#include "platform/core/log.h"

#include <GLES3/gl3.h>
#include <stb/stb_image_write.h>

#include <algorithm>

namespace app::desktop {

// `bottom` is one past the lower row, so height 0 never underflows. Five rows swap 0 with 4 and 1
// with 3, then stop at the middle one.
void FlipRows(std::vector<uint8_t>& pixels, size_t rowBytes, size_t height) {
  for (size_t top = 0, bottom = height; top + 1 < bottom; ++top, --bottom) {
    std::swap_ranges(pixels.begin() + static_cast<std::ptrdiff_t>(top * rowBytes),
                     pixels.begin() + static_cast<std::ptrdiff_t>((top + 1) * rowBytes),
                     pixels.begin() + static_cast<std::ptrdiff_t>((bottom - 1) * rowBytes));
  }
}

bool WriteScreenshot(const std::filesystem::path& path, platform::Vec2 sizePixels) {
  const int width = static_cast<int>(sizePixels.x);
  const int height = static_cast<int>(sizePixels.y);
  if (width <= 0 || height <= 0) {
    platform::log::Error("{}: cannot write a screenshot of an empty {} x {} window", path.string(),
                         width, height);
    return false;
  }
  // RGBA with unsigned bytes is the read format every GLES 3 implementation accepts.
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * height * 4);
  while (glGetError() != GL_NO_ERROR) {
    // Errors left by earlier calls say nothing about this read.
  }
  // Rows must be packed without padding to fit the buffer: at an alignment of 8, three pixels (12
  // bytes) would step by 16. The setting stays in the context afterwards.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  if (const GLenum glError = glGetError(); glError != GL_NO_ERROR) {
    platform::log::Error("{}: reading the framebuffer failed (GL error 0x{:x})", path.string(),
                         glError);
    return false;
  }
  FlipRows(rgba, static_cast<size_t>(width) * 4, static_cast<size_t>(height));
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  // Alpha is left out so that translucency in the framebuffer does not reach the image: pixel 2
  // moves from bytes 8..10 to 6..8.
  for (size_t pixel = 0, count = static_cast<size_t>(width) * height; pixel < count; ++pixel) {
    std::copy_n(rgba.begin() + static_cast<std::ptrdiff_t>(pixel * 4), 3,
                rgb.begin() + static_cast<std::ptrdiff_t>(pixel * 3));
  }
  if (!stbi_write_png(path.c_str(), width, height, 3, rgb.data(), width * 3)) {
    platform::log::Error("{}: cannot write the screenshot PNG", path.string());
    return false;
  }
  return true;
}

}  // namespace app::desktop
