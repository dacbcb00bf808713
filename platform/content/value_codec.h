#pragma once
// The JSON side of field values: reading a JSON value of a field's kind (value_kind.h) into a
// setter, once, however often it is written into instances, and dumping a field's value. The
// messages name the value kind ("expected list of int, found ...") and where the reader is.
// Engine code only: game code registers fields (type_registrar.h) and never sees JSON.

#include "platform/content/compile_context.h"
#include "platform/content/operation_argument.h"
#include "platform/content/type_info.h"
#include "platform/content/value_kind.h"
#include "platform/storage/json.h"

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ContentLookup;
class TypeRegistry;

// The value kind for "expected ...", e.g. "list of int".
std::string KindName(const ValueKind& kind, const TypeRegistry& types);

// Reads a JSON value of the field into a setter; returns the located message on failure.
std::optional<std::string> CompileField(const FieldInfo& field, const Json& value,
                                        CompileContext& context, FieldSetter& out);
// The field's value in `instance` (of the field's registered type) as JSON.
Json DumpField(const FieldInfo& field, const void* instance, const ContentLookup& content);
// Every field of `instance`, of the registered `type`, as a JSON object in declaration order.
Json DumpFields(const TypeInfo& type, const void* instance, const ContentLookup& content);

// Reads a value that names no object of its file (bool, numbers, strings, enumerations, glm
// vectors, templates, assets) into `out`, of kind `kind`.
std::optional<std::string> CompilePlainValue(const ValueKind& kind, const Json& json,
                                             CompileContext& context, void* out);
template <class T>
std::optional<std::string> CompilePlainValue(const Json& json, CompileContext& context, T& out) {
  return CompilePlainValue(ValueKindOf<T>(), json, context, &out);
}
// Reads an object path of the file, or null for none (an empty path), and notes it for the
// file's check of references.
std::optional<std::string> CompileObjectPath(const Json& json, CompileContext& context,
                                             std::string& out);
// `value`, of kind `kind`, as JSON.
Json DumpValue(const ValueKind& kind, const void* value, const ContentLookup& content);
template <class T>
Json DumpValue(const T& value, const ContentLookup& content) {
  return DumpValue(ValueKindOf<T>(), &value, content);
}

// Reads an operation's argument written as a JSON value of its kind (2, 0.5, true, "text").
std::optional<std::string> ArgumentFromJson(ArgumentKind kind, const Json& value,
                                            OperationArgument& out);
// The argument text of an operation of `kind` as a JSON value; null for none or unreadable text.
Json ArgumentTextToJson(ArgumentKind kind, std::string_view text);

}  // namespace platform
