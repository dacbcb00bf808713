// The headless runner's script: any text parses to commands or to one message naming the file
// and a line of it.

#include "app/headless/script.h"
#include "tests/fuzz/fuzz_target.h"

#include <algorithm>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using kelvarra::fuzz::Check;
  const std::string text = kelvarra::fuzz::AsText(data, size);
  const int lineCount = static_cast<int>(std::count(text.begin(), text.end(), '\n')) + 1;
  const auto parsed = app::ParseScript(text, "fuzz.txt");
  if (const auto* error = std::get_if<std::string>(&parsed)) {
    Check(error->starts_with("fuzz.txt:"), "a script error does not name the file");
    return 0;
  }
  int previous = 0;
  for (const app::ScriptLine& line : std::get<app::Script>(parsed).lines) {
    Check(line.number > previous && line.number <= lineCount,
          "script lines are out of order or beyond the text");
    previous = line.number;
  }
  return 0;
}
