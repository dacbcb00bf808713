#pragma once
// The explosion of a mine or an air bomb, in its two halves: the damage around the hazard, then
// the short-lived effect where it went off and the end of the hazard.

#include "platform/core/object_template.h"

namespace platform {
class Behaviour;
}

namespace game {

// TakeDamage(damage) once per damageable collider within `radius` of `hazard`'s position, on
// every layer, in the query's order.
void BlastDamage(const platform::Behaviour& hazard, float radius, int damage);

// Shows `effect` (if any) at the hazard's position and rotation for 1 s, and destroys the
// hazard's object.
void BlastEnd(const platform::Behaviour& hazard, const platform::ObjectTemplate* effect);

}  // namespace game
