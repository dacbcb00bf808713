// Game code includes json_record.h; it must build without the JSON library's headers, which would
// otherwise reach every game source through it.
#include "platform/storage/json_record.h"

#ifdef NLOHMANN_JSON_VERSION_MAJOR
#error "platform/storage/json_record.h brings in the JSON library's headers"
#endif
