// Runs every file of a fuzz target's corpus and every input that ever made it fail through the
// target's entry point, so that each finding stays fixed without libFuzzer.

#include "tests/fuzz/fuzz_target.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kelvarra::fuzz {
namespace {

namespace fs = std::filesystem;

const fs::path kFuzzDir = fs::path(KELVARRA_SOURCE_DIR) / "tests" / "fuzz";

// The files of corpus/<target>/ and crashes/<target>/ below tests/fuzz, sorted, as
// "corpus/<target>/<file>".
std::vector<std::string> ReplayFiles() {
  std::vector<std::string> files;
  for (const char* kind : {"corpus", "crashes"}) {
    const fs::path dir = fs::path(kind) / KELVARRA_FUZZ_TARGET;
    std::error_code error;
    if (!fs::is_directory(kFuzzDir / dir, error)) continue;
    for (const auto& entry : fs::directory_iterator(kFuzzDir / dir, error)) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && !name.starts_with(".")) files.push_back((dir / name).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

class Replay : public ::testing::TestWithParam<std::string> {};

TEST_P(Replay, RunsThroughTheTarget) {
  const std::optional<std::string> bytes = platform::ReadFile(kFuzzDir / GetParam());
  ASSERT_TRUE(bytes) << GetParam();
  EXPECT_EQ(LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size()),
            0);
}

// "corpus_json_settings_json": the file's path with what a test name cannot hold as _.
std::string CaseName(const ::testing::TestParamInfo<std::string>& info) {
  std::string name = info.param;
  for (char& c : name) {
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

INSTANTIATE_TEST_SUITE_P(FuzzCorpus, Replay, ::testing::ValuesIn(ReplayFiles()), CaseName);
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Replay);

}  // namespace
}  // namespace kelvarra::fuzz
