// The native build computes the float functions with musl's code, as the web build does: each row
// is an argument at which the system's C library rounds its result the other way.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <functional>

namespace {

struct Row {
  const char* function;
  std::function<float(float)> call;
  uint32_t argument;
  uint32_t expected;
};

TEST(FloatMath, NativeFloatFunctionsRoundAsMuslDoes) {
  const Row kRows[] = {
      {"sin", [](float x) { return std::sin(x); }, 0x3dccccd9, 0x3dcc7582},
      {"cos", [](float x) { return std::cos(x); }, 0x3f490fdd, 0x3f3504f2},
      {"tan", [](float x) { return std::tan(x); }, 0x3dcccd06, 0x3dcd7c7d},
      {"asin", [](float x) { return std::asin(x); }, 0x3dcccd3a, 0x3dcd2501},
      {"acos", [](float x) { return std::acos(x); }, 0x3dcccd6b, 0x3fbc3d88},
      {"atan2 (x, 0.75)", [](float x) { return std::atan2(x, 0.75f); }, 0x3dcccd0b, 0x3e07bbbf},
  };
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.function);
    // Through a volatile, so that the compiler cannot work the result out itself.
    volatile float argument = std::bit_cast<float>(row.argument);
    EXPECT_EQ(std::bit_cast<uint32_t>(row.call(argument)), row.expected);
  }
}

// sincos gives what sin and cos give apart, as the web build, which may not pair them, computes.
TEST(FloatMath, SineAndCosineTogetherEqualThemApart) {
  for (uint32_t bits = 0x3dccccd0; bits < 0x3dccccd0 + 2000; ++bits) {
    volatile float x = std::bit_cast<float>(bits);
    const float s = std::sin(x);
    const float c = std::cos(x);
    float pairedSin = 0.0f;
    float pairedCos = 0.0f;
    sincosf(x, &pairedSin, &pairedCos);
    ASSERT_EQ(std::bit_cast<uint32_t>(pairedSin), std::bit_cast<uint32_t>(s)) << bits;
    ASSERT_EQ(std::bit_cast<uint32_t>(pairedCos), std::bit_cast<uint32_t>(c)) << bits;
  }
}

// The file a function's code lies in: the program itself, or a shared library.
const void* ObjectFileOf(const void* code) {
  Dl_info info{};
  return dladdr(code, &info) != 0 ? info.dli_fbase : nullptr;
}

// Bullet's shared libraries look their float functions up in the global scope: there they find
// the program's own (musl's), not the C library's.
TEST(FloatMath, SharedLibrariesFindTheProgramsOwnFunctions) {
  const void* program = ObjectFileOf(reinterpret_cast<const void*>(&ObjectFileOf));
  ASSERT_NE(program, nullptr);
  for (const char* name : {"sinf", "cosf", "tanf", "asinf", "acosf", "atan2f", "powf", "sincosf"}) {
    SCOPED_TRACE(name);
    const void* found = dlsym(RTLD_DEFAULT, name);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(ObjectFileOf(found), program);
  }
}

}  // namespace
