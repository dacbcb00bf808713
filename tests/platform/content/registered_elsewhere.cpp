// A component registered in a static library of its own, linked plainly: its registration
// function is pulled in by the list that calls it (TestTypes).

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
