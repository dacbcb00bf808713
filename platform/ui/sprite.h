#pragma once
// Sprite: a named picture of the HUD, drawn by the renderer as a shape in a colour. Sprites are
// assets: a content table defines them and images point at them.

#include "platform/core/math.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

enum class SpriteShape {
  kRectangle,
  kRoundedRectangle,
  kCircle,
  kTriangle,
  kCoin,
  kCrystal,
  kSpeaker,
  kSpeakerOff,
  kVibrate,
  kVibrateOff,
  kPause,
  kPlay,
  kHand,
  kLock,
  kStar,
  kShop,
  kTasks,
  kSkills,
  kSpeed,
  kClose,
  kCheck,
};

struct Sprite {
  std::string name;
  ColorRgba color{1.0f};
  SpriteShape shape = SpriteShape::kRectangle;
  // Drawn over a soft shadow, as if it floated above the screen (buttons, cards, plates).
  bool dropShadow = false;
};

// Rounded rectangles round their corners by 30 % of their shorter half side, up to this many
// HUD units, so large cards keep corners like their buttons'.
inline constexpr float kMaxCornerRadiusUnits = 40.0f;

// The shape's name as content files write it: "rectangle", "rounded_rectangle", "speaker_off".
std::string_view SpriteShapeName(SpriteShape shape);
// The shape written as `name`, or none for an unknown name.
std::optional<SpriteShape> SpriteShapeFromName(std::string_view name);
// Every shape's name in declaration order, for "known: ..." lists in content errors.
std::vector<std::string_view> SpriteShapeNames();

}  // namespace platform
