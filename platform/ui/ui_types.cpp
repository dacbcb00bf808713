// Registrations of the ui module's types that live in headers only.

#include "platform/content/type_registrar.h"
#include "platform/ui/drag_area.h"

namespace platform {

KELVARRA_REGISTER_TYPE(DragArea) {
  t.Field("onBeginDrag", &DragArea::onBeginDrag);
  t.Field("onEndDrag", &DragArea::onEndDrag);
}

}  // namespace platform
