/*
 * Holds the ToChars and FromChars of kelvarra_compat to the results of std::to_chars and
 * std::from_chars, which serve as the reference. Writing is compared as text: Native and Compat
 * format the same float and Mismatches counts the differences over edge values, powers of two,
 * random bits and small decimals. Parsing is compared through ExpectSameParse, which checks the
 * error code, the stopping point and the value's bits. The last test joins the two directions by
 * parsing what the shim wrote. The file needs a standard library that has the floating-point
 * overloads of both functions.
 */
#include "app/web/compat/float_chars.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

namespace {

// The plain overload writes the shortest text that reads back as the same float, at most 15
// characters as in -1.17549435e-38, so 64 bytes leave ample room. No terminating null is written,
// so result.ptr marks the end.
std::string Native(float value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string(buffer, result.ptr);
}

std::string Compat(float value) {
  char buffer[64];
  const auto result = kelvarra_compat::ToChars(buffer, buffer + sizeof buffer, value);
  EXPECT_EQ(result.ec, std::errc());
  return std::string(buffer, result.ptr);
}

// Fails on the first few differences only, so a broken shim does not print a million lines.
class Mismatches {
 public:
  // Comparing texts instead of floats keeps 0 and -0 apart and lets a NaN match a NaN, which ==
  // would get wrong both ways.
  void Check(float value) {
    const std::string expected = Native(value);
    const std::string found = Compat(value);
    if (expected == found) return;
    // The count goes on past ten, so Count() still gives the full number of differences.
    if (++count_ <= 10) {
      ADD_FAILURE() << "bits 0x" << std::hex << std::bit_cast<uint32_t>(value) << ": expected "
                    << expected << ", found " << found;
    }
  }
  int Count() const { return count_; }

 private:
  int count_ = 0;
};

TEST(FloatChars, ToCharsMatchesTheStandardLibraryOnEdgeValues) {
  // Several values sit where the shorter of fixed and scientific notation changes: 100 stays 100,
  // as 1e+02 is longer, while 1e7 becomes 1e+07 and 0.0001 becomes 1e-04.
  const float kValues[] = {0.0f,
                           -0.0f,
                           1.0f,
                           -1.0f,
                           0.1f,
                           0.3f,
                           1.5f,
                           2.0f / 3.0f,
                           100.0f,
                           1e7f,
                           12345678.0f,
                           123456789.0f,
                           1e15f,
                           1e20f,
                           1e-5f,
                           0.0001f,
                           0.001234f,
                           3.4028235e38f,
                           1.17549435e-38f,
                           1.4e-45f,
                           std::numeric_limits<float>::denorm_min(),
                           std::numeric_limits<float>::max(),
                           std::numeric_limits<float>::min(),
                           std::numeric_limits<float>::epsilon(),
                           std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(),
                           std::numeric_limits<float>::quiet_NaN(),
                           -std::numeric_limits<float>::quiet_NaN()};
  Mismatches mismatches;
  for (float value : kValues)
    mismatches.Check(value);
  EXPECT_EQ(mismatches.Count(), 0);
}

// Powers of two and their neighbours are where the round-trip interval is lopsided.
TEST(FloatChars, ToCharsMatchesAroundEveryPowerOfTwo) {
  Mismatches mismatches;
  // From 2^-149, the smallest subnormal, to 2^127, the largest finite power, which makes 277
  // exponents with three values each.
  for (int exponent = -149; exponent <= 127; ++exponent) {
    const float power = std::ldexp(1.0f, exponent);
    // Just below a normal power of two the floats lie twice as close as just above it: next to 1
    // the gaps are 2^-24 and 2^-23. At the lowest exponent the neighbour below is 0.
    for (float value : {power, std::nextafter(power, 0.0f),
                        std::nextafter(power, std::numeric_limits<float>::infinity())})
      mismatches.Check(value);
  }
  EXPECT_EQ(mismatches.Count(), 0);
}

TEST(FloatChars, ToCharsMatchesOnRandomBitPatternsAndGameSizedNumbers) {
  // A fixed seed with a generator whose sequence the standard defines, so a failure comes back on
  // the next run.
  std::mt19937 random(20240611);
  Mismatches mismatches;
  for (int i = 0; i < 300000; ++i) {
    // Each 32-bit draw is taken as a float's bits, so all exponents are equally likely and
    // subnormals, infinities and NaNs can turn up as well.
    const float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
    mismatches.Check(value);
  }
  // Positions, prices and times as the game writes them: small integers, hundredths, thirds.
  for (int i = -20000; i <= 20000; ++i) {
    mismatches.Check(static_cast<float>(i));
    mismatches.Check(static_cast<float>(i) / 100.0f);
    mismatches.Check(static_cast<float>(i) / 3.0f);
  }
  EXPECT_EQ(mismatches.Count(), 0);
}

TEST(FloatChars, ToCharsReportsAShortBuffer) {
  char buffer[4];
  // 0.125 needs five characters and the buffer holds four. On this failure the returned pointer
  // must be the buffer's end, as std::to_chars has it.
  const auto result = kelvarra_compat::ToChars(buffer, buffer + sizeof buffer, 0.125f);
  EXPECT_EQ(result.ec, std::errc::value_too_large);
  EXPECT_EQ(result.ptr, buffer + sizeof buffer);
}

template <class T>
void ExpectSameParse(const std::string& text) {
  SCOPED_TRACE(text);
  // std::from_chars leaves its output alone when it fails, so both start at the same -7. A shim
  // that stored something on bad or out-of-range text would then differ in the bit comparison
  // below.
  T expected = T(-7);
  T found = T(-7);
  const char* first = text.data();
  const char* last = text.data() + text.size();
  const auto native = std::from_chars(first, last, expected);
  const auto compat = kelvarra_compat::FromChars(first, last, found);
  EXPECT_EQ(compat.ec, native.ec);
  // Compared as offsets into the text, so a failure prints how many characters each one consumed.
  EXPECT_EQ(compat.ptr - first, native.ptr - first);
  // For a NaN only its being one is compared, not its sign or payload.
  if (std::isnan(expected)) {
    EXPECT_TRUE(std::isnan(found));
  } else {
    using Bits = std::conditional_t<sizeof(T) == 4, uint32_t, uint64_t>;
    // Bits instead of ==, so that -0 read as 0 counts as a difference.
    EXPECT_EQ(std::bit_cast<Bits>(found), std::bit_cast<Bits>(expected));
  }
}

TEST(FloatChars, FromCharsMatchesTheStandardLibraryOnTheGeneralFormat) {
  // Among the rules covered: an exponent without digits is left unread, so 1e+ gives 1 and stops
  // at the e; a leading plus or space is an error; 0x1p3 gives 0 and stops at the x.
  const std::vector<std::string> kTexts = {"0",
                                           "-0",
                                           "1",
                                           "-1",
                                           "1.5",
                                           ".5",
                                           "5.",
                                           "-.5",
                                           "0.1",
                                           "3.25e2",
                                           "3.25E-2",
                                           "1e",
                                           "1e+",
                                           "1e-",
                                           "1ex",
                                           "2.5e+3xyz",
                                           "12abc",
                                           "",
                                           "-",
                                           ".",
                                           "-.",
                                           "+1",
                                           " 1",
                                           "e5",
                                           "inf",
                                           "-inf",
                                           "INF",
                                           "infinity",
                                           "Infinity",
                                           "infinit",
                                           "nan",
                                           "-nan",
                                           "NaN",
                                           "nan(123)",
                                           "nan(",
                                           "nanx",
                                           "0x1p3",
                                           "1e40",
                                           "-1e40",
                                           "1e-50",
                                           "1e400",
                                           "1e-400",
                                           "1.4e-45",
                                           "3.4028235e38",
                                           "3.4028236e38",
                                           "0.000000000000000000000000000000000000000000000001",
                                           "123456789012345678901234567890",
                                           "00012.500",
                                           "1..5",
                                           "1.5.5",
                                           "--1",
                                           "1e5.5"};
  for (const std::string& text : kTexts) {
    // Both widths, because their ranges differ: 1e40 is out of range for float and an ordinary
    // double, while 1e400 is out of range for both.
    ExpectSameParse<float>(text);
    ExpectSameParse<double>(text);
  }
}

// Every text the shim writes reads back, through both, as the same float.
TEST(FloatChars, FromCharsReadsBackWhatToCharsWrites) {
  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    const float value = std::bit_cast<float>(static_cast<uint32_t>(random()));
    // A NaN's text need not restore its bits, so the exact comparison below could not hold for it;
    // infinities are skipped along with it.
    if (!std::isfinite(value)) continue;
    const std::string text = Compat(value);
    float back = 0.0f;
    const auto result = kelvarra_compat::FromChars(text.data(), text.data() + text.size(), back);
    ASSERT_EQ(result.ec, std::errc()) << text;
    ASSERT_EQ(std::bit_cast<uint32_t>(back), std::bit_cast<uint32_t>(value)) << text;
    ExpectSameParse<float>(text);
    // As a double the text gives the double nearest to the decimal, which is often not the float
    // itself, so here the standard parser is the only measure.
    ExpectSameParse<double>(text);
    // The expectations inside ExpectSameParse do not end the test, so this stops the loop at the
    // first bad text.
    if (HasFailure()) return;
  }
}

}  // namespace
