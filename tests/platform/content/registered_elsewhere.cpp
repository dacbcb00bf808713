// A component registered in a static library that nothing else references: it is found only
// because the library is linked whole.

#include "platform/content/type_registrar.h"
#include "platform/core/behaviour.h"

namespace kelvarra::test {

class Beacon : public platform::Behaviour {
 public:
  float Range = 5.0f;
};

KELVARRA_REGISTER_TYPE(Beacon) {
  t.Field("Range", &Beacon::Range);
}

}  // namespace kelvarra::test
