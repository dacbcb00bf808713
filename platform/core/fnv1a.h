#pragma once
// The 64-bit FNV-1a hash: a short fingerprint of text (a key that must not be shown, a folder of
// content, a state dump), the same on every machine and build. Not for secrets.

#include <cstdint>
#include <string_view>

namespace platform {

inline constexpr uint64_t kFnv1aOffset = 0xcbf29ce484222325ull;

// Continues `hash` over `bytes`; chain calls to hash several pieces as one.
constexpr uint64_t Fnv1a64(std::string_view bytes, uint64_t hash = kFnv1aOffset) {
  for (const char c : bytes) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace platform
