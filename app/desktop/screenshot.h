#pragma once
// Screenshots: the current GL framebuffer written as a PNG file.

#include "platform/core/math.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace app::desktop {

// Reverses the order of `height` rows of `rowBytes` bytes each, in place: GL reads rows from the
// bottom up, image files store them from the top down.
void FlipRows(std::vector<uint8_t>& pixels, size_t rowBytes, size_t height);

// Reads the framebuffer's `sizePixels` (from its bottom-left corner) and writes it to `path` as
// an RGB PNG. On failure logs one line naming the file and returns false.
bool WriteScreenshot(const std::filesystem::path& path, platform::Vec2 sizePixels);

}  // namespace app::desktop
