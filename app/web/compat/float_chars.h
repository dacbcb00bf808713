#pragma once
// Float text for a standard library without floating-point to_chars and from_chars: the same
// characters as C++17's plain std::to_chars(first, last, float) (the shortest decimal that reads
// back as the same float, fixed or scientific, whichever is shorter, fixed on a tie) and
// std::from_chars in its general format. Built on the C library's correctly rounded printf and
// strtod; tested against a complete standard library on many values.

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <system_error>

namespace kelvarra_compat {

namespace detail {

// The float's decimal digits (no leading zero) and the exponent of the first digit.
struct Decimal {
  char digits[16];
  int count = 0;
  int exponent = 0;
};

// `value`, positive and finite, with `count` significant digits, correctly rounded.
inline Decimal Rounded(float value, int count) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*e", count - 1, static_cast<double>(value));
  Decimal decimal;
  const char* p = text;
  for (; *p != 'e'; ++p) {
    if (*p != '.') decimal.digits[decimal.count++] = *p;
  }
  decimal.exponent = std::atoi(p + 1);
  return decimal;
}

// The decimal one unit of its last digit away from `decimal`, up or down; false when down would
// drop below one digit's worth (the rounded neighbour is then not shorter).
inline bool Step(Decimal& decimal, bool up) {
  int i = decimal.count - 1;
  if (up) {
    while (i >= 0 && decimal.digits[i] == '9')
      decimal.digits[i--] = '0';
    if (i < 0) {
      decimal.digits[0] = '1';
      ++decimal.exponent;
      return true;
    }
    ++decimal.digits[i];
    return true;
  }
  while (i >= 0 && decimal.digits[i] == '0')
    decimal.digits[i--] = '9';
  if (i < 0) return false;
  if (--decimal.digits[i] == '0' && i == 0) return false;
  return true;
}

inline double ValueOf(const Decimal& decimal) {
  char text[40];
  std::snprintf(text, sizeof text, "%c.%.*se%d", decimal.digits[0], decimal.count - 1,
                decimal.digits + 1, decimal.exponent);
  return std::strtod(text, nullptr);
}

inline bool ReadsBackAs(const Decimal& decimal, float value) {
  return static_cast<float>(ValueOf(decimal)) == value;
}

// The shortest decimal that reads back as `value` (positive, finite); of two such decimals the
// nearer to `value`.
inline Decimal Shortest(float value) {
  for (int count = 1; count < 9; ++count) {
    const Decimal rounded = Rounded(value, count);
    if (ReadsBackAs(rounded, value)) return rounded;
    // Just above a power of two the interval that reads back as `value` is narrower below than
    // above, so the nearest decimal of this length can miss it while the next one up is inside.
    Decimal up = rounded;
    if (Step(up, true) && ReadsBackAs(up, value)) return up;
    Decimal down = rounded;
    if (Step(down, false) && ReadsBackAs(down, value)) return down;
  }
  return Rounded(value, 9);
}

// Fixed notation; a whole number is written with all its digits, as printf writes it, not the
// shortest digits padded with zeros.
inline std::string Fixed(const Decimal& d, float value) {
  std::string text;
  if (d.exponent < 0) {
    text = "0.";
    text.append(static_cast<size_t>(-d.exponent - 1), '0');
    text.append(d.digits, static_cast<size_t>(d.count));
  } else if (d.exponent + 1 >= d.count) {
    char whole[48];
    const int length = std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(value));
    text.assign(whole, static_cast<size_t>(length));
  } else {
    text.assign(d.digits, static_cast<size_t>(d.exponent + 1));
    text += '.';
    text.append(d.digits + d.exponent + 1, static_cast<size_t>(d.count - d.exponent - 1));
  }
  return text;
}

inline std::string Scientific(const Decimal& d) {
  std::string text(1, d.digits[0]);
  if (d.count > 1) {
    text += '.';
    text.append(d.digits + 1, static_cast<size_t>(d.count - 1));
  }
  char exponent[16];
  std::snprintf(exponent, sizeof exponent, "e%c%02d", d.exponent < 0 ? '-' : '+',
                d.exponent < 0 ? -d.exponent : d.exponent);
  return text + exponent;
}

inline bool EqualsNoCase(const char* first, const char* last, const char* word) {
  const size_t length = std::strlen(word);
  if (static_cast<size_t>(last - first) < length) return false;
  for (size_t i = 0; i < length; ++i) {
    if ((first[i] | 0x20) != word[i]) return false;
  }
  return true;
}

inline bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// The end of the longest prefix of [first, last) in from_chars' general format, or first.
inline const char* ScanNumber(const char* first, const char* last) {
  const char* p = first;
  if (p != last && *p == '-') ++p;
  if (EqualsNoCase(p, last, "infinity")) return p + 8;
  if (EqualsNoCase(p, last, "inf")) return p + 3;
  if (EqualsNoCase(p, last, "nan")) {
    p += 3;
    // nan(n-char-sequence)
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (IsDigit(*q) || ((*q | 0x20) >= 'a' && (*q | 0x20) <= 'z') || *q == '_'))
        ++q;
      if (q != last && *q == ')') return q + 1;
    }
    return p;
  }
  bool digits = false;
  while (p != last && IsDigit(*p)) {
    ++p;
    digits = true;
  }
  if (p != last && *p == '.') {
    ++p;
    while (p != last && IsDigit(*p)) {
      ++p;
      digits = true;
    }
  }
  if (!digits) return first;
  if (p != last && (*p | 0x20) == 'e') {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && IsDigit(*q)) {
      while (q != last && IsDigit(*q))
        ++q;
      p = q;
    }
  }
  return p;
}

template <class T>
std::from_chars_result FromChars(const char* first, const char* last, T& value) {
  const char* end = ScanNumber(first, last);
  if (end == first) return {first, std::errc::invalid_argument};
  const std::string text(first, end);
  errno = 0;
  char* parsedEnd = nullptr;
  T parsed;
  if constexpr (sizeof(T) == sizeof(float)) {
    parsed = std::strtof(text.c_str(), &parsedEnd);
  } else {
    parsed = std::strtod(text.c_str(), &parsedEnd);
  }
  // Too large for T, or a non-zero number that reads as zero.
  if (errno == ERANGE && (std::isinf(parsed) || parsed == 0)) {
    return {end, std::errc::result_out_of_range};
  }
  value = parsed;
  return {end, std::errc()};
}

}  // namespace detail

inline std::to_chars_result ToChars(char* first, char* last, float value) {
  std::string text;
  if (std::signbit(value)) text = "-";
  if (std::isnan(value)) {
    text += "nan";
  } else if (std::isinf(value)) {
    text += "inf";
  } else if (value == 0.0f) {
    text += "0";
  } else {
    const detail::Decimal decimal = detail::Shortest(std::fabs(value));
    std::string fixed = detail::Fixed(decimal, std::fabs(value));
    std::string scientific = detail::Scientific(decimal);
    text += scientific.size() < fixed.size() ? scientific : fixed;
  }
  if (static_cast<size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

inline std::from_chars_result FromChars(const char* first, const char* last, float& value) {
  return detail::FromChars(first, last, value);
}

inline std::from_chars_result FromChars(const char* first, const char* last, double& value) {
  return detail::FromChars(first, last, value);
}

}  // namespace kelvarra_compat
