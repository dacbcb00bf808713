#pragma once
// Slider: a bar filled from the left in proportion to a value within a range (health bars,
// progress bars). It only shows the value; touches pass through it.

#include "platform/core/callback.h"
#include "platform/core/math.h"
#include "platform/ui/hud_widget.h"

namespace platform {

class Slider : public HudWidget {
 public:
  ColorRgba fillColor{0.3f, 0.8f, 0.3f, 1.0f};
  ColorRgba backgroundColor{0.15f, 0.15f, 0.15f, 1.0f};
  // Invoked with the value before and after, whenever the value changes (a health bar's drop
  // is a hit).
  Callback<float, float> OnValueChanged;

  float MinValue() const { return minValue_; }
  float MaxValue() const { return maxValue_; }
  float Value() const { return value_; }
  // The range's ends; the value is clamped into the new range at once.
  void SetMinValue(float minValue);
  void SetMaxValue(float maxValue);
  // Stores `value` clamped into the range.
  void SetValue(float value);
  // (value - min) / (max - min); 0 for an empty range.
  float FillFraction() const;

  bool Draw(HudDrawItem& item, float pixelsPerUnit) const override;

 private:
  float minValue_ = 0.0f;
  float maxValue_ = 1.0f;
  float value_ = 0.0f;
};

}  // namespace platform
