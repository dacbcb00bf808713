#pragma once
// JSON as content files use it: objects keep their keys in file order, comments are allowed,
// and values are described briefly in error messages.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace platform {

using Json = nlohmann::ordered_json;

// Parses content text (comments allowed) into `out`. The error reads "line 3, column 14: syntax
// error while parsing object - unexpected '}'; expected string literal".
std::optional<std::string> ParseContentJson(std::string_view text, Json& out);

// A short description of a value for "found ..." in messages: strings quoted, long arrays and
// objects cut to about forty characters.
std::string DescribeJson(const Json& value);

// A float as the JSON number of its shortest decimal, so that 0.1f is written as 0.1.
Json FloatToJson(float value);
// The float a JSON number stands for, picking the float whose shortest decimal it is when the
// double falls between two floats.
float FloatFromJsonNumber(double number);

}  // namespace platform
