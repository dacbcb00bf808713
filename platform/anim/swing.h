#pragma once
// Swing: a limb of an animated figure (an arm, a leg) that the renderer swings about its object's
// own x axis, through its object's position, while the figure's Animator walks: forwards and back
// by up to `degrees`, one swing a stride, `phase` of a stride apart from the figure's other limbs
// (0.5 for the opposite leg and arm). Put it on an unscaled joint with the limb's mesh below it.
// It changes only what is drawn, never the transforms.

#include "platform/core/behaviour.h"

namespace platform {

class Swing : public Behaviour {
 public:
  // Typically 20..40 for legs, a little less for arms.
  float degrees = 30.0f;
  // Shares of a stride, 0..1.
  float phase = 0.0f;
};

}  // namespace platform
