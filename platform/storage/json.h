#pragma once
// JSON values for engine and front-end code on nlohmann::ordered_json (objects keep their keys
// in insertion order): parsing with errors by position, compact writing, short descriptions for
// messages, and floats written as their shortest decimal and read back exactly. Game code reads
// and writes its files as records (json_record.h), which keep this library out of its includes.

#ifdef KELVARRA_GAME_SOURCES
#error "game code reads and writes its files as records (json_record.h), not JSON values"
#endif

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

using Json = nlohmann::ordered_json;

// Arrays and objects nest at most this deep in a parsed text. Writing, comparing and copying a
// value recurse once per level, so a deeper text from outside could exhaust the stack.
inline constexpr int kMaxJsonDepth = 256;

// Parses `text` into `out`. Returns the error instead of throwing, e.g. "line 2, column 7:
// syntax error while parsing object - unexpected '}'; expected string literal", or "line 1,
// column 257: arrays and objects nested deeper than 256". `allowComments` accepts // and /* */
// comments (content files have them, save files do not).
std::optional<std::string> ParseJson(std::string_view text, Json& out, bool allowComments = false);

// Compact text with object keys in insertion order; invalid UTF-8 in strings becomes U+FFFD.
std::string WriteJson(const Json& value);

// A short description of a value for "found ..." in messages: its compact text, strings quoted,
// cut to about forty characters. Only the start of the value is written, however large or deep.
std::string DescribeJson(const Json& value);

// A float as the JSON number of its shortest decimal, so that 0.1f is written as 0.1 and -0.0f
// as -0.0 (keeping its sign); null for infinities and NaN.
Json FloatToJson(float value);
// The float a JSON number stands for, picking the float whose shortest decimal it is when the
// double falls between two floats; infinite beyond the float range.
float FloatFromJsonNumber(double number);

}  // namespace platform
