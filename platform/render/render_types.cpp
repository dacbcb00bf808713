// Registrations of the render module's types that live in headers only.

#include "platform/content/type_registrar.h"
#include "platform/render/light.h"
#include "platform/render/material.h"

namespace platform {

KELVARRA_REGISTER_TYPE(Material) {
  t.AssetName(&Material::name);
  t.Field("color", &Material::color);
}

KELVARRA_REGISTER_TYPE(Light) {
  t.Field("color", &Light::color);
  t.Field("intensity", &Light::intensity);
  t.Field("ambientColor", &Light::ambientColor);
  t.Field("shadowStrength", &Light::shadowStrength);
}

}  // namespace platform
