#pragma once
// The one optional argument of a bindable operation: none, or an int, float, bool or string.
// Reading one from JSON and writing one as JSON are value_codec.h's.

#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

enum class ArgumentKind { kNone, kInt, kFloat, kBool, kString };

// std::monostate stands for no argument.
using OperationArgument = std::variant<std::monostate, int, float, bool, std::string>;

// "int", "float", "bool", "string"; "no" for kNone.
std::string_view ArgumentKindName(ArgumentKind kind);

// Reads an argument written as text: "2", "0.5", "true", or any text for a string. Returns the
// problem ("expected an int argument, found \"abc\"") instead.
std::optional<std::string> ArgumentFromText(ArgumentKind kind, std::string_view text,
                                            OperationArgument& out);

// The argument as text, the way ArgumentFromText reads it back; empty for none.
std::string ArgumentText(const OperationArgument& argument);

}  // namespace platform
