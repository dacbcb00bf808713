#include "platform/content/content_json.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr size_t kDescribeLimit = 40;

std::string_view ShortestDecimal(float value, char (&buffer)[32]) {
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string_view(buffer, static_cast<size_t>(result.ptr - buffer));
}

double ShortestDecimalAsDouble(float value) {
  char buffer[32];
  const std::string_view text = ShortestDecimal(value, buffer);
  double number = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), number);
  return number;
}

}  // namespace

std::optional<std::string> ParseContentJson(std::string_view text, Json& out) {
  try {
    out = Json::parse(text.begin(), text.end(), nullptr, true, true);
    return std::nullopt;
  } catch (const Json::exception& error) {
    // nlohmann writes "[json.exception.parse_error.101] parse error at line 1, column 2: ...".
    std::string_view message = error.what();
    if (const size_t end = message.find("] "); end != std::string_view::npos) {
      message.remove_prefix(end + 2);
    }
    constexpr std::string_view kPrefix = "parse error at ";
    if (message.starts_with(kPrefix)) message.remove_prefix(kPrefix.size());
    return std::string(message);
  }
}

std::string DescribeJson(const Json& value) {
  std::string text = value.dump();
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
  // few values; a written float is recognised by its shortest decimal reading as the same double.
  const float nearest = static_cast<float>(number);
  if (!std::isfinite(nearest) || ShortestDecimalAsDouble(nearest) == number) return nearest;
  for (const float neighbour : {std::nextafter(nearest, -std::numeric_limits<float>::infinity()),
                                std::nextafter(nearest, std::numeric_limits<float>::infinity())}) {
    if (std::isfinite(neighbour) && ShortestDecimalAsDouble(neighbour) == number) return neighbour;
  }
  return nearest;
}

}  // namespace platform
