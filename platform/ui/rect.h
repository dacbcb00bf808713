#pragma once
// Rect: an axis-aligned rectangle by its minimum corner and size, in HUD units or pixels.

#include "platform/core/math.h"

namespace platform {

struct Rect {
  Vec2 min{0.0f};  // bottom-left in HUD space (y up), top-left in screen pixels (y down)
  Vec2 size{0.0f};

  Vec2 Max() const { return min + size; }
  Vec2 Center() const { return min + size * 0.5f; }
  // Half-open on each axis, so two rectangles that share an edge never both hold a point.
  bool Contains(Vec2 point) const {
    return point.x >= min.x && point.y >= min.y && point.x < min.x + size.x &&
           point.y < min.y + size.y;
  }
  bool operator==(const Rect& other) const { return min == other.min && size == other.size; }
};

}  // namespace platform
