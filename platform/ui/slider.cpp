/*
 * Keeps a value inside a range, reports its changes and hands the draw item a fill fraction. Both
 * range setters pass the current value back through SetValue, so moving an end can also raise
 * OnValueChanged.
 */
#include "platform/ui/slider.h"

#include "platform/content/type_registrar.h"
#include "platform/ui/hud_draw_item.h"

#include <algorithm>

namespace platform {

void Slider::SetMinValue(float minValue) {
  minValue_ = minValue;
  SetValue(value_);
}

void Slider::SetMaxValue(float maxValue) {
  maxValue_ = maxValue;
  SetValue(value_);
}

void Slider::SetValue(float value) {
  // A range given backwards still holds its two ends.
  const float previous = value_;
  // With min set to 5 while max is still 1, the bounds become 1 and 5, so a value of 0 is stored
  // as 1.
  value_ = Clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
  if (value_ != previous) OnValueChanged.Invoke(previous, value_);
}

float Slider::FillFraction() const {
  const float range = maxValue_ - minValue_;
  // A backwards range still yields 0 to 1: min 5, max 1, value 4 gives -1 / -4 = 0.25.
  return range == 0.0f ? 0.0f : (value_ - minValue_) / range;
}

bool Slider::Draw(HudDrawItem& item, float /*pixelsPerUnit*/) const {
  item.kind = HudDrawKind::kSlider;
  item.color = backgroundColor;
  item.fillColor = fillColor;
  item.fillFraction = FillFraction();
  return true;
}

KELVARRA_REGISTER_TYPE(Slider) {
  t.Field("fillColor", &Slider::fillColor);
  t.Field("backgroundColor", &Slider::backgroundColor);
  t.Field("minValue", &Slider::MinValue, &Slider::SetMinValue);
  t.Field("maxValue", &Slider::MaxValue, &Slider::SetMaxValue);
  t.Field("value", &Slider::Value, &Slider::SetValue);
}

}  // namespace platform
