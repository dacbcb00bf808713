#include "platform/storage/json.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr size_t kDescribeLimit = 40;

// nlohmann's messages start "[json.exception.parse_error.101] parse error at line 1, column 2:
// ..."; keep the part from the position on.
std::string ParseErrorText(const Json::exception& error) {
  std::string_view text = error.what();
  if (const size_t end = text.find("] "); end != std::string_view::npos)
    text.remove_prefix(end + 2);
  constexpr std::string_view kPrefix = "parse error at ";
  if (text.starts_with(kPrefix)) text.remove_prefix(kPrefix.size());
  return std::string(text);
}

// The float's shortest decimal read as a double.
double ShortestDecimalAsDouble(float value) {
  char buffer[32];
  const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
  double number = 0.0;
  std::from_chars(buffer, written.ptr, number);
  return number;
}

}  // namespace

std::optional<std::string> ParseJson(std::string_view text, Json& out, bool allowComments) {
  try {
    out = Json::parse(text.begin(), text.end(), nullptr, true, allowComments);
    return std::nullopt;
  } catch (const Json::exception& error) {
    return ParseErrorText(error);
  }
}

std::string WriteJson(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string DescribeJson(const Json& value) {
  std::string text = WriteJson(value);
  if (text.size() > kDescribeLimit) {
    text.resize(kDescribeLimit - 3);
    text += "...";
  }
  return text;
}

Json FloatToJson(float value) {
  if (!std::isfinite(value)) return nullptr;
  return ShortestDecimalAsDouble(value);
}

float FloatFromJsonNumber(double number) {
  // Reading a decimal as a double and rounding again to float picks the wrong neighbour for a
  // few values (7.038531e-26 is one); a written float is recognised by its shortest decimal
  // reading as the same double.
  const float nearest = static_cast<float>(number);
  if (!std::isfinite(nearest) || ShortestDecimalAsDouble(nearest) == number) return nearest;
  for (const float neighbour : {std::nextafter(nearest, -std::numeric_limits<float>::infinity()),
                                std::nextafter(nearest, std::numeric_limits<float>::infinity())}) {
    if (std::isfinite(neighbour) && ShortestDecimalAsDouble(neighbour) == number) return neighbour;
  }
  return nearest;
}

}  // namespace platform
