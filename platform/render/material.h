#pragma once
// Material: a named colour asset that mesh renderers hold in their slots.

#include "platform/core/math.h"

#include <string>

namespace platform {

struct Material {
  std::string name;
  ColorRgba color{1.0f, 1.0f, 1.0f, 1.0f};
};

}  // namespace platform
