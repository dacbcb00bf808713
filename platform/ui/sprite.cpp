/*
 * Pairs sprite shapes with their content names in one table and drives the lookups both ways, the
 * name list and the enum registration from it, so they cannot disagree.
 */
#include "platform/ui/sprite.h"

#include <string>
#include "platform/content/type_registrar.h"

#include <array>
#include <utility>

namespace platform {

namespace {

// The count is written out, so a new shape needs its own pair here and a larger count. More pairs
// than the count fail to compile; fewer leave trailing entries value-initialised, as kRectangle
// with an empty name.
constexpr std::array<std::pair<SpriteShape, std::string_view>, 21> kShapeNames{{
    {SpriteShape::kRectangle, "rectangle"}, {SpriteShape::kRoundedRectangle, "rounded_rectangle"},
    {SpriteShape::kCircle, "circle"},       {SpriteShape::kTriangle, "triangle"},
    {SpriteShape::kCoin, "coin"},           {SpriteShape::kCrystal, "crystal"},
    {SpriteShape::kSpeaker, "speaker"},     {SpriteShape::kSpeakerOff, "speaker_off"},
    {SpriteShape::kVibrate, "vibrate"},     {SpriteShape::kVibrateOff, "vibrate_off"},
    {SpriteShape::kPause, "pause"},         {SpriteShape::kPlay, "play"},
    {SpriteShape::kHand, "hand"},           {SpriteShape::kLock, "lock"},
    {SpriteShape::kStar, "star"},           {SpriteShape::kShop, "shop"},
    {SpriteShape::kTasks, "tasks"},         {SpriteShape::kSkills, "skills"},
    {SpriteShape::kSpeed, "speed"},         {SpriteShape::kClose, "close"},
    {SpriteShape::kCheck, "check"},
}};

}  // namespace

std::string_view SpriteShapeName(SpriteShape shape) {
  for (const auto& [entry, name] : kShapeNames) {
    if (entry == shape) return name;
  }
  // Reached only for a value that has no pair in the table.
  return "rectangle";
}

std::optional<SpriteShape> SpriteShapeFromName(std::string_view name) {
  for (const auto& [shape, entry] : kShapeNames) {
    // The match is exact and case-sensitive: "speaker_off" gives kSpeakerOff, "Speaker_Off" gives
    // none.
    if (entry == name) return shape;
  }
  return std::nullopt;
}

// The views point at string literals, so they stay valid after the vector is gone.
std::vector<std::string_view> SpriteShapeNames() {
  std::vector<std::string_view> names;
  for (const auto& [shape, name] : kShapeNames)
    names.push_back(name);
  return names;
}

KELVARRA_REGISTER_ENUM(SpriteShape) {
  for (const auto& [shape, name] : kShapeNames)
    e.Value(std::string(name), shape);
}

KELVARRA_REGISTER_TYPE(Sprite) {
  t.AssetName(&Sprite::name);
  t.Field("color", &Sprite::color);
  t.Field("shape", &Sprite::shape);
  t.Field("dropShadow", &Sprite::dropShadow);
}

}  // namespace platform
