/*
 * Turns its object a little each frame and hurts a damageable when it enters the trigger, using
 * the object reference and damage set up in OnCreate.
 */
#include "game/skills/frame.h"

#include "game/enemies/damageable.h"
#include "game/skills/hazard_damage.h"
#include "platform/content/type_registrar.h"
#include "platform/core/scene_object.h"
#include "platform/physics/collider.h"

namespace game {

void Frame::OnCreate() {
  Damage = HazardDamage(*this, 0.05f);
  tr = &Object();
}

void Frame::OnFrame() {
  const float length = platform::Length(eulersDirection);
  if (length == 0.0f || !tr) return;
  // Dividing by the length, which the check above keeps from being zero, leaves speed and frame
  // time to set the angle: 90 degrees per second over 0.02 s gives 1.8 degrees.
  tr->Rotate(eulersDirection / length * (RotationSpeed * DeltaTime()),
             SpaceWorld ? platform::Space::kWorld : platform::Space::kSelf);
}

void Frame::OnTriggerEnter(platform::Collider& other) {
  if (IDamageable* target = DamageableOn(other.Object())) target->TakeDamage(Damage);
}

KELVARRA_REGISTER_TYPE(Frame) {
  t.Field("Damage", &Frame::Damage);
  t.Field("RotationSpeed", &Frame::RotationSpeed);
  t.Field("SpaceWorld", &Frame::SpaceWorld);
  t.Field("eulersDirection", &Frame::eulersDirection);
}

}  // namespace game
