// The JSON reader and writer: a text that parses writes compactly, and what is written parses
// back to the same value and writes the same text again. Every number that fits a float is
// written as a float and read back bit for bit, through the value type and through a record.

#include "platform/storage/json.h"
#include "platform/storage/json_record.h"
#include "tests/fuzz/fuzz_target.h"

#include <bit>
#include <cmath>

namespace kelvarra::fuzz {
namespace {

struct FloatRecord {
  float value = 0.0f;
};
KELVARRA_JSON_RECORD(FloatRecord, value)

void CheckFloatRoundTrips(double number) {
  const float value = platform::FloatFromJsonNumber(number);
  if (!std::isfinite(value)) return;
  const uint32_t bits = std::bit_cast<uint32_t>(value);

  const std::string text = platform::WriteJson(platform::FloatToJson(value));
  platform::Json parsed;
  Check(!platform::ParseJson(text, parsed) && parsed.is_number(), "a written float does not parse");
  Check(std::bit_cast<uint32_t>(platform::FloatFromJsonNumber(parsed.get<double>())) == bits,
        "a float written as a value reads back as another");

  FloatRecord record;
  Check(!platform::FromJson(platform::ToJson(FloatRecord{value}), record),
        "a float written in a record does not read");
  Check(std::bit_cast<uint32_t>(record.value) == bits,
        "a float written in a record reads back as another");
}

// Parsing refuses deeper nesting, so this recursion stays within kMaxJsonDepth levels.
void CheckNumbers(const platform::Json& value) {
  if (value.is_number()) CheckFloatRoundTrips(value.get<double>());
  if (value.is_structured()) {
    for (const platform::Json& element : value)
      CheckNumbers(element);
  }
}

}  // namespace
}  // namespace kelvarra::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kelvarra::fuzz;
  const std::string text = AsText(data, size);

  platform::Json strict;
  const bool strictOk = !platform::ParseJson(text, strict, false);
  platform::Json value;
  if (platform::ParseJson(text, value, true)) {
    Check(!strictOk, "a text parses only when comments are refused");
    return 0;
  }
  Check(!strictOk || strict == value, "comments being allowed changes the value");

  const std::string written = platform::WriteJson(value);
  platform::Json again;
  Check(!platform::ParseJson(written, again), "written JSON does not parse");
  Check(again == value, "written JSON parses to another value");
  Check(platform::WriteJson(again) == written, "writing again gives another text");
  Check(platform::DescribeJson(value).size() <= 40, "a description is longer than 40 bytes");
  CheckNumbers(value);
  return 0;
}
