#pragma once
// Wall-clock time as whole Unix seconds, for the timestamps of service records.

#include <chrono>
#include <cstdint>

namespace platform {

inline int64_t UnixSeconds() {
  return std::chrono::duration_cast<std::chrono::seconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace platform
