// A content file: a copy of the shipped content folder with one file replaced by the input loads
// or stops with one message naming a file. The input's first line names the file below content/
// ("templates/tower_1.json"); the rest is its text.

#include "app/runtime/game_app.h"
#include "platform/content/content_library.h"
#include "tests/fuzz/fuzz_target.h"
#include "tests/support/temp_dir.h"

#include <fstream>
#include <map>

namespace kelvarra::fuzz {
namespace {

namespace fs = std::filesystem;

void WriteText(const fs::path& path, std::string_view text) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), text.size());
}

// The shipped content folder, copied once per process, with the text of each of its files.
struct ContentCopy {
  ContentCopy() {
    fs::copy(fs::path(KELVARRA_SOURCE_DIR) / "content", root, fs::copy_options::recursive);
    for (const auto& entry : fs::recursive_directory_iterator(root)) {
      if (!entry.is_regular_file()) continue;
      originals[entry.path().lexically_relative(root).generic_string()] =
          platform::ReadFile(entry.path()).value();
    }
  }

  test::TempDir dir;
  fs::path root = dir / "content";
  std::map<std::string, std::string, std::less<>> originals;
};

ContentCopy& Copy() {
  static ContentCopy copy;
  return copy;
}

}  // namespace
}  // namespace kelvarra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvarra::fuzz;
  const std::string input = AsText(data, size);
  const size_t newline = input.find('\n');
  if (newline == std::string::npos) return 0;
  ContentCopy& copy = Copy();
  const auto original = copy.originals.find(std::string_view(input).substr(0, newline));
  if (original == copy.originals.end()) return 0;

  const fs::path file = copy.root / original->first;
  WriteText(file, std::string_view(input).substr(newline + 1));
  {
    const platform::ContentLibrary library(copy.root, app::GameTypes());
    if (const auto& error = library.LoadError()) {
      Check(error->starts_with("content/") && error->find(".json") != std::string::npos,
            "a content error does not name its file");
    }
  }
  WriteText(file, original->second);
  return 0;
}
