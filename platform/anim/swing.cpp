/*
 * Makes the two fields settable from content; nothing here moves anything.
 */
#include "platform/anim/swing.h"

#include "platform/content/type_registrar.h"

namespace platform {

KELVARRA_REGISTER_TYPE(Swing) {
  t.Field("degrees", &Swing::degrees);
  t.Field("phase", &Swing::phase);
}

}  // namespace platform
