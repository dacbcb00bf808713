/*
 * Reads the delay once, at the start, and leaves the timed removal to the scene.
 */
#include "platform/anim/lifetime.h"

#include "platform/content/type_registrar.h"
#include "platform/core/scene.h"

#include <optional>
#include <string>

namespace platform {

void Lifetime::OnStart() {
  GetScene().Destroy(Object(), seconds);
}

KELVARRA_REGISTER_TYPE(Lifetime) {
  t.Field("seconds", &Lifetime::seconds);
  t.Check([](const Lifetime& lifetime) -> std::optional<std::string> {
    // The negated comparison also rejects NaN, which a plain `< 0` would let through.
    if (!(lifetime.seconds >= 0.0f)) return "seconds: must be 0 or more";
    return std::nullopt;
  });
}

}  // namespace platform
