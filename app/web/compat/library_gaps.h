#pragma once
// What the web build's standard library lacks of C++20 and the game uses: std::bit_cast, and
// floating-point std::to_chars and std::from_chars with the characters of a complete library, so
// that text written by the web build equals the native build's byte for byte. The web build
// includes this header in front of every source.

#include "app/web/compat/float_chars.h"

#include <bit>
#include <charconv>
#include <type_traits>

namespace std {

#if !defined(__cpp_lib_bit_cast)
template <class To, class From>
requires(sizeof(To) == sizeof(From) && is_trivially_copyable_v<To> &&
         is_trivially_copyable_v<From>) constexpr To bit_cast(const From& from) noexcept {
  return __builtin_bit_cast(To, from);
}
#endif

inline to_chars_result to_chars(char* first, char* last, float value) {
  return kelvarra_compat::ToChars(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, float& value) {
  return kelvarra_compat::FromChars(first, last, value);
}

inline from_chars_result from_chars(const char* first, const char* last, double& value) {
  return kelvarra_compat::FromChars(first, last, value);
}

}  // namespace std
