/*
 * Converts the argument of an operation between text, JSON and the OperationArgument variant. The
 * two readers take the wanted kind, fill `out` only on success and otherwise return a message
 * built by Expected. The writers visit the variant, and ArgumentTextToJson chains the text reader
 * to a JSON writer.
 */
#include "platform/content/operation_argument.h"

#include "platform/content/value_codec.h"

#include "platform/core/log.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform {

namespace {

// The article follows the kind: "an int", but "a float".
std::string Expected(ArgumentKind kind, std::string_view found) {
  const std::string_view article = kind == ArgumentKind::kInt ? "an" : "a";
  return "expected " + std::string(article) + " " + std::string(ArgumentKindName(kind)) +
         " argument, found " + std::string(found);
}

std::string Quoted(std::string_view text) {
  std::string quoted(1, '"');
  quoted += log::Echo(text);
  quoted += '"';
  return quoted;
}

}  // namespace

std::string_view ArgumentKindName(ArgumentKind kind) {
  switch (kind) {
    case ArgumentKind::kNone:
      return "no";
    case ArgumentKind::kInt:
      return "int";
    case ArgumentKind::kFloat:
      return "float";
    case ArgumentKind::kBool:
      return "bool";
    case ArgumentKind::kString:
      return "string";
  }
  return "no";
}

// Numbers must use up the whole text. For an int, "2" is read, while "2.5" stops at the point and
// is refused, as are " 2" and "+2", since from_chars skips neither blanks nor a plus sign. For
// kNone the text is ignored.
std::optional<std::string> ArgumentFromText(ArgumentKind kind, std::string_view text,
                                            OperationArgument& out) {
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  switch (kind) {
    case ArgumentKind::kNone:
      out = std::monostate{};
      return std::nullopt;
    case ArgumentKind::kInt: {
      int value = 0;
      const auto result = std::from_chars(begin, end, value);
      if (text.empty() || result.ec != std::errc() || result.ptr != end) {
        return Expected(kind, Quoted(text));
      }
      out = value;
      return std::nullopt;
    }
    case ArgumentKind::kFloat: {
      float value = 0.0f;
      const auto result = std::from_chars(begin, end, value);
      // from_chars also reads "inf" and "nan", hence the test for a finite value.
      if (text.empty() || result.ec != std::errc() || result.ptr != end || !std::isfinite(value)) {
        return Expected(kind, Quoted(text));
      }
      out = value;
      return std::nullopt;
    }
    case ArgumentKind::kBool:
      if (text == "true" || text == "false") {
        out = text == "true";
        return std::nullopt;
      }
      return Expected(kind, Quoted(text));
    case ArgumentKind::kString:
      out = std::string(text);
      return std::nullopt;
  }
  return Expected(kind, Quoted(text));
}

std::optional<std::string> ArgumentFromJson(ArgumentKind kind, const Json& value,
                                            OperationArgument& out) {
  switch (kind) {
    case ArgumentKind::kNone:
      out = std::monostate{};
      return std::nullopt;
    case ArgumentKind::kInt:
      if (value.is_number_integer()) {
        // Each value is compared in its own signedness. 2147483647 fits and 2147483648 does not;
        // an unsigned 18446744073709551615 read as int64_t would turn into -1 and seem to fit. A
        // number written 3.0 is no integer and never gets here.
        const bool fits = value.is_number_unsigned()
                              ? value.get<uint64_t>() <= uint64_t{std::numeric_limits<int>::max()}
                              : value.get<int64_t>() >= std::numeric_limits<int>::min() &&
                                    value.get<int64_t>() <= std::numeric_limits<int>::max();
        if (fits) {
          out = static_cast<int>(value.get<int64_t>());
          return std::nullopt;
        }
      }
      break;
    case ArgumentKind::kFloat:
      // Whole numbers are accepted too. The test comes after narrowing, because 1e39 is finite as
      // a double but beyond the range of float.
      if (value.is_number() && std::isfinite(static_cast<float>(value.get<double>()))) {
        out = FloatFromJsonNumber(value.get<double>());
        return std::nullopt;
      }
      break;
    case ArgumentKind::kBool:
      if (value.is_boolean()) {
        out = value.get<bool>();
        return std::nullopt;
      }
      break;
    case ArgumentKind::kString:
      if (value.is_string()) {
        out = value.get<std::string>();
        return std::nullopt;
      }
      break;
  }
  return Expected(kind, DescribeJson(value));
}

std::string ArgumentText(const OperationArgument& argument) {
  struct Writer {
    std::string operator()(std::monostate) const { return {}; }
    std::string operator()(int value) const { return std::to_string(value); }
    std::string operator()(float value) const {
      char buffer[32];
      // Gives the shortest text that reads back as the same float: 0.1f becomes "0.1", where
      // std::to_string would give "0.100000". No terminator is written, so result.ptr marks the
      // end.
      const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
      return std::string(buffer, result.ptr);
    }
    std::string operator()(bool value) const { return value ? "true" : "false"; }
    std::string operator()(const std::string& value) const { return value; }
  };
  return std::visit(Writer{}, argument);
}

Json ArgumentTextToJson(ArgumentKind kind, std::string_view text) {
  OperationArgument argument;
  // A returned message means the text does not fit the kind; it is dropped and JSON null stands
  // in. "2" becomes the number 2 for an int and the string "2" for a string, while "abc" for an
  // int becomes null.
  if (kind == ArgumentKind::kNone || ArgumentFromText(kind, text, argument)) return nullptr;
  struct ToJson {
    Json operator()(std::monostate) const { return nullptr; }
    Json operator()(int value) const { return value; }
    Json operator()(float value) const { return FloatToJson(value); }
    Json operator()(bool value) const { return value; }
    Json operator()(const std::string& value) const { return value; }
  };
  return std::visit(ToJson{}, argument);
}

}  // namespace platform
