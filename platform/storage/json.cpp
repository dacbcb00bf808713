#include "platform/storage/json.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

namespace {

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

std::string_view Describe(const Json& json) {
  switch (json.type()) {
    case Json::value_t::null:
      return "null";
    case Json::value_t::boolean:
      return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "an integer";
    case Json::value_t::number_float:
      return "a number";
    case Json::value_t::string:
      return "a string";
    case Json::value_t::array:
      return "an array";
    case Json::value_t::object:
      return "an object";
    default:
      return "nothing";
  }
}

// The float's shortest decimal, the same text WriteFloat produces.
std::string_view ShortestText(float value, char (&buffer)[32]) {
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return std::string_view(buffer, static_cast<size_t>(result.ptr - buffer));
}

// Whether `value`'s shortest decimal reads as exactly `number` when read as a double.
bool ShortestTextReadsAs(float value, double number) {
  char buffer[32];
  const std::string_view text = ShortestText(value, buffer);
  double read = 0.0;
  std::from_chars(text.data(), text.data() + text.size(), read);
  return read == number;
}

// The float a JSON number stands for. The parser reads decimals as doubles, and rounding a
// second time to float picks the wrong neighbour for a few values (7.038531e-26 is one); a
// written float is recognised by its shortest decimal reading as the same double.
float FloatFromDouble(double number) {
  const float nearest = static_cast<float>(number);
  if (ShortestTextReadsAs(nearest, number)) return nearest;
  for (const float neighbour : {std::nextafter(nearest, -std::numeric_limits<float>::infinity()),
                                std::nextafter(nearest, std::numeric_limits<float>::infinity())}) {
    if (std::isfinite(neighbour) && ShortestTextReadsAs(neighbour, number)) return neighbour;
  }
  return nearest;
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

namespace json_detail {

void WriteBool(std::string& out, bool value) {
  out += value ? "true" : "false";
}

void WriteInt(std::string& out, int32_t value) {
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void WriteFloat(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  char buffer[32];
  out += ShortestText(value, buffer);
}

void WriteString(std::string& out, std::string_view value) {
  out += WriteJson(Json(value));
}

bool ReadState::Mismatch(std::string_view expected, const Json& json) {
  error = path + ": expected " + std::string(expected) + ", found " + std::string(Describe(json));
  return false;
}

bool ReadState::Fail(std::string_view message) {
  error = path + ": " + std::string(message);
  return false;
}

bool ReadBool(const Json& json, bool& out, ReadState& state) {
  if (!json.is_boolean()) return state.Mismatch("a boolean", json);
  out = json.get<bool>();
  return true;
}

bool ReadInt(const Json& json, int32_t& out, ReadState& state) {
  if (!json.is_number_integer()) return state.Mismatch("an integer", json);
  constexpr auto kMin = std::numeric_limits<int32_t>::min();
  constexpr auto kMax = std::numeric_limits<int32_t>::max();
  if (json.is_number_unsigned() ? json.get<uint64_t>() > static_cast<uint64_t>(kMax)
                                : json.get<int64_t>() < kMin || json.get<int64_t>() > kMax) {
    return state.Fail(WriteJson(json) + " is out of range for a 32-bit integer");
  }
  out = static_cast<int32_t>(json.get<int64_t>());
  return true;
}

bool ReadFloat(const Json& json, float& out, ReadState& state) {
  if (!json.is_number()) return state.Mismatch("a number", json);
  const double number = json.get<double>();
  // Below this magnitude a double rounds to a finite float.
  constexpr double kFloatLimit = 0x1.ffffffp+127;
  if (!(std::abs(number) < kFloatLimit)) {
    return state.Fail(WriteJson(json) + " is out of range for a float");
  }
  out = FloatFromDouble(number);
  return true;
}

bool ReadString(const Json& json, std::string& out, ReadState& state) {
  if (!json.is_string()) return state.Mismatch("a string", json);
  out = json.get_ref<const std::string&>();
  return true;
}

}  // namespace json_detail

}  // namespace platform
