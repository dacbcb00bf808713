/*
 * Turns the object a little each frame about a normalised axis, scaled by speed and frame time so
 * that the rate does not depend on the frame rate.
 */
#include "game/presentation/rotate_object.h"

#include "platform/content/type_registrar.h"
#include "platform/core/scene_object.h"

namespace game {

void RotateObject::OnStart() {
  tr = &Object();
}

void RotateObject::OnFrame() {
  // Written as a negated comparison so that a NaN length is also turned away before the division.
  const float length = platform::Length(eulersDirection);
  // Shorter than this counts as no direction at all.
  if (!tr || !(length > 1e-5f)) return;
  // With direction (0, 2, 0), speed 90 and a frame of 0.02 s this turns 1.8 degrees about y.
  tr->Rotate(eulersDirection / length * speed * DeltaTime(),
             SpaceWorld ? platform::Space::kWorld : platform::Space::kSelf);
}

KELVARRA_REGISTER_TYPE(RotateObject) {
  t.Field("speed", &RotateObject::speed);
  t.Field("SpaceWorld", &RotateObject::SpaceWorld);
  t.Field("eulersDirection", &RotateObject::eulersDirection);
}

}  // namespace game
