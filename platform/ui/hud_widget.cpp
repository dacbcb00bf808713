/*
 * Combines the widget's own switch with its object's state; any one failing hides it.
 */
#include "platform/ui/hud_widget.h"

#include "platform/core/scene_object.h"

namespace platform {

bool HudWidget::Shown() const {
  const SceneObject& object = Object();
  return Enabled() && object.ActiveInHierarchy() && !object.Destroying();
}

}  // namespace platform
