#include "platform/storage/json.h"

#include <algorithm>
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

// Builds the value as Json::parse does, refusing arrays and objects nested deeper than
// kMaxJsonDepth: the parser itself keeps its own stack, but every later walk over the value
// recurses.
class DepthLimitedBuilder {
 public:
  explicit DepthLimitedBuilder(Json& root) : builder_(root) {}

  bool null() { return builder_.null(); }
  bool boolean(bool value) { return builder_.boolean(value); }
  bool number_integer(Json::number_integer_t value) { return builder_.number_integer(value); }
  bool number_unsigned(Json::number_unsigned_t value) { return builder_.number_unsigned(value); }
  bool number_float(Json::number_float_t value, const Json::string_t& text) {
    return builder_.number_float(value, text);
  }
  bool string(Json::string_t& value) { return builder_.string(value); }
  bool binary(Json::binary_t& value) { return builder_.binary(value); }
  bool key(Json::string_t& value) { return builder_.key(value); }
  bool start_object(size_t size) { return Enter() && builder_.start_object(size); }
  bool end_object() {
    --depth_;
    return builder_.end_object();
  }
  bool start_array(size_t size) { return Enter() && builder_.start_array(size); }
  bool end_array() {
    --depth_;
    return builder_.end_array();
  }
  // Throws the parser's error, as Json::parse does.
  bool parse_error(size_t position, const std::string& token, const Json::exception& error) {
    return builder_.parse_error(position, token, error);
  }

 private:
  bool Enter() { return ++depth_ <= kMaxJsonDepth; }

  nlohmann::detail::json_sax_dom_parser<Json> builder_;
  int depth_ = 0;
};

// Where the first array or object nested deeper than kMaxJsonDepth opens, or npos; looked for
// only once the builder has refused the text, to name the place. Brackets in strings and
// comments do not count. The text up to that place has parsed, so it needs no other check.
size_t FindTooDeep(std::string_view text) {
  int depth = 0;
  const size_t size = text.size();
  for (size_t i = 0; i < size; ++i) {
    switch (text[i]) {
      case '[':
      case '{':
        if (++depth > kMaxJsonDepth) return i;
        break;
      case ']':
      case '}':
        --depth;
        break;
      case '"':
        for (++i; i < size && text[i] != '"'; ++i) {
          if (text[i] == '\\') ++i;
        }
        break;
      case '/':
        if (i + 1 < size && text[i + 1] == '/') {
          i = text.find_first_of("\n\r", i + 2);
          if (i == std::string_view::npos) return i;
        } else if (i + 1 < size && text[i + 1] == '*') {
          i = text.find("*/", i + 2);
          if (i == std::string_view::npos) return i;
          ++i;
        }
        break;
      default:
        break;
    }
  }
  return std::string_view::npos;
}

// "line 3, column 7" for a byte offset, counted as the parser counts: columns in bytes from 1.
std::string Position(std::string_view text, size_t offset) {
  const std::string_view before = text.substr(0, offset);
  const size_t lineStart = before.rfind('\n') + 1;  // 0 when there is no newline
  const auto line = std::count(before.begin(), before.end(), '\n') + 1;
  return "line " + std::to_string(line) + ", column " + std::to_string(offset - lineStart + 1);
}

// Appends `value` as WriteJson writes it to `out` until `out` is longer than `limit`, then stops.
// Every level adds a character before going deeper, so the recursion ends within `limit` levels.
void AppendStart(const Json& value, std::string& out, size_t limit) {
  if (out.size() > limit) return;
  switch (value.type()) {
    case Json::value_t::array: {
      out += '[';
      bool first = true;
      for (const Json& element : value) {
        if (out.size() > limit) return;
        if (!first) out += ',';
        first = false;
        AppendStart(element, out, limit);
      }
      out += ']';
      break;
    }
    case Json::value_t::object: {
      out += '{';
      bool first = true;
      for (const auto& [key, member] : value.items()) {
        if (out.size() > limit) return;
        if (!first) out += ',';
        first = false;
        AppendStart(Json(key), out, limit);
        out += ':';
        AppendStart(member, out, limit);
      }
      out += '}';
      break;
    }
    case Json::value_t::string: {
      // A whole character is written in at least as many bytes as it has, and one split by the
      // cut loses at most three: this many bytes write past the limit or are the whole string.
      const std::string& text = value.get_ref<const std::string&>();
      const size_t wanted = limit - out.size() + 4;
      out += text.size() <= wanted ? WriteJson(value) : WriteJson(Json(text.substr(0, wanted)));
      break;
    }
    default:
      out += WriteJson(value);
  }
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
  Json value;
  DepthLimitedBuilder builder(value);
  try {
    if (Json::sax_parse(text.begin(), text.end(), &builder, Json::input_format_t::json, true,
                        allowComments)) {
      out = std::move(value);
      return std::nullopt;
    }
  } catch (const Json::exception& error) {
    return ParseErrorText(error);
  }
  const size_t tooDeep = FindTooDeep(text);
  const std::string where = tooDeep == std::string_view::npos ? "" : Position(text, tooDeep) + ": ";
  return where + "arrays and objects nested deeper than " + std::to_string(kMaxJsonDepth);
}

std::string WriteJson(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string DescribeJson(const Json& value) {
  std::string text;
  AppendStart(value, text, kDescribeLimit);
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
