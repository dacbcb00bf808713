#pragma once
// Records: plain structs declared once with KELVARRA_JSON_RECORD that write themselves as compact
// JSON and read themselves back, with errors that name the field. The parsed values stay inside
// json_record.cpp, so code that includes this header never sees the JSON library's.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace platform {

namespace json_detail {

struct AnyFieldVisitor {
  template <class Field>
  void operator()(std::string_view name, Field& field);
};

}  // namespace json_detail

// A struct declared with KELVARRA_JSON_RECORD.
template <class T>
concept JsonRecord = requires(T& record, json_detail::AnyFieldVisitor& visitor) {
  KelvarraJsonFields(record, visitor);
  KelvarraJsonRecordName(static_cast<const T*>(nullptr));
};

namespace json_detail {

template <class T>
inline constexpr bool kUnsupported = false;

template <class T>
struct IsVector : std::false_type {};
template <class T>
struct IsVector<std::vector<T>> : std::true_type {};

template <JsonRecord T>
std::string_view RecordName() {
  return KelvarraJsonRecordName(static_cast<const T*>(nullptr));
}

void WriteBool(std::string& out, bool value);
void WriteInt(std::string& out, int32_t value);
// The shortest decimal that reads back as `value`, -0.0 for negative zero; null for infinities
// and NaN.
void WriteFloat(std::string& out, float value);
// Quoted and escaped as WriteJson does it; invalid UTF-8 becomes U+FFFD.
void WriteString(std::string& out, std::string_view value);

template <class T>
void Write(std::string& out, const T& value) {
  if constexpr (std::is_same_v<T, bool>) {
    WriteBool(out, value);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    WriteInt(out, value);
  } else if constexpr (std::is_same_v<T, float>) {
    WriteFloat(out, value);
  } else if constexpr (std::is_same_v<T, std::string>) {
    WriteString(out, value);
  } else if constexpr (IsVector<T>::value) {
    out += '[';
    bool first = true;
    for (const auto& element : value) {
      if (!first) out += ',';
      first = false;
      Write(out, static_cast<const typename T::value_type&>(element));
    }
    out += ']';
  } else if constexpr (JsonRecord<T>) {
    out += '{';
    bool first = true;
    KelvarraJsonFields(value, [&](std::string_view name, const auto& field) {
      if (!first) out += ',';
      first = false;
      WriteString(out, name);
      out += ':';
      Write(out, field);
    });
    out += '}';
  } else {
    static_assert(kUnsupported<T>,
                  "JSON record fields are bool, int32_t, float, std::string, records or "
                  "std::vector of these");
  }
}

// One value of a ParsedText, opaque here; valid while the ParsedText lives. Absent (a member
// that is not there) when `value` is null.
struct Node {
  const void* value = nullptr;
};

// A parsed text that owns its values.
class ParsedText {
 public:
  ParsedText();
  ~ParsedText();
  ParsedText(const ParsedText&) = delete;
  ParsedText& operator=(const ParsedText&) = delete;

  // Parses `text`; the error reads "line 1, column 15: ...".
  std::optional<std::string> Parse(std::string_view text);
  Node Root() const;

 private:
  struct Values;
  std::unique_ptr<Values> values_;
};

bool IsArray(Node node);
size_t ArraySize(Node node);
Node ArrayElement(Node node, size_t index);
bool IsObject(Node node);
// The member named `key`, or an absent node.
Node FindMember(Node node, std::string_view key);

// Where the reader is ("PlatformsData.places[2].TowerLevel") and the first error found.
struct ReadState {
  std::string path;
  std::string error;

  // Records "<path>: expected <expected>, found <what node is>"; returns false.
  bool Mismatch(std::string_view expected, Node node);
  // Records "<path>: <message>"; returns false.
  bool Fail(std::string_view message);
};

bool ReadBool(Node node, bool& out, ReadState& state);
bool ReadInt(Node node, int32_t& out, ReadState& state);
bool ReadFloat(Node node, float& out, ReadState& state);
bool ReadString(Node node, std::string& out, ReadState& state);

template <class T>
bool Read(Node node, T& out, ReadState& state) {
  if constexpr (std::is_same_v<T, bool>) {
    return ReadBool(node, out, state);
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return ReadInt(node, out, state);
  } else if constexpr (std::is_same_v<T, float>) {
    return ReadFloat(node, out, state);
  } else if constexpr (std::is_same_v<T, std::string>) {
    return ReadString(node, out, state);
  } else if constexpr (IsVector<T>::value) {
    if (!IsArray(node)) return state.Mismatch("an array", node);
    const size_t size = ArraySize(node);
    T elements;
    elements.reserve(size);
    const size_t mark = state.path.size();
    for (size_t i = 0; i < size; ++i) {
      state.path += '[';
      state.path += std::to_string(i);
      state.path += ']';
      typename T::value_type element{};
      if (!Read(ArrayElement(node, i), element, state)) return false;
      elements.push_back(std::move(element));
      state.path.resize(mark);
    }
    out = std::move(elements);
    return true;
  } else if constexpr (JsonRecord<T>) {
    if (!IsObject(node)) return state.Mismatch("an object", node);
    bool ok = true;
    KelvarraJsonFields(out, [&](std::string_view name, auto& field) {
      if (!ok) return;
      const Node member = FindMember(node, name);
      if (!member.value) return;
      const size_t mark = state.path.size();
      state.path += '.';
      state.path += name;
      ok = Read(member, field, state);
      if (ok) state.path.resize(mark);
    });
    return ok;
  } else {
    static_assert(kUnsupported<T>,
                  "JSON record fields are bool, int32_t, float, std::string, records or "
                  "std::vector of these");
  }
}

}  // namespace json_detail

// The record as compact JSON, fields in declaration order.
template <JsonRecord T>
std::string ToJson(const T& record) {
  std::string out;
  json_detail::Write(out, record);
  return out;
}

// Reads a record from `text`: fields by name, unknown keys ignored, missing keys left at the
// struct's defaults. On error returns it ("Place.TowerLevel: expected an integer, found a
// string") and leaves `out` unchanged.
template <JsonRecord T>
std::optional<std::string> FromJson(std::string_view text, T& out) {
  json_detail::ReadState state{std::string(json_detail::RecordName<T>()), {}};
  json_detail::ParsedText parsed;
  if (auto error = parsed.Parse(text)) return state.path + ": " + *error;
  T value{};
  if (!json_detail::Read(parsed.Root(), value, state)) return state.error;
  out = std::move(value);
  return std::nullopt;
}

}  // namespace platform

// Declares a struct's JSON fields, in the order they are written. Place it after the struct, in
// the struct's namespace:
//   struct Place { int TowerLevel = 0; int PlaceIndex = 0; };
//   KELVARRA_JSON_RECORD(Place, TowerLevel, PlaceIndex)
// Up to 64 fields.
#define KELVARRA_JSON_RECORD(Type, ...)                                   \
  inline constexpr std::string_view KelvarraJsonRecordName(const Type*) { \
    return #Type;                                                         \
  }                                                                       \
  template <class Record, class Visitor>                                  \
  requires std::is_same_v<std::remove_const_t<Record>, Type>              \
  void KelvarraJsonFields(Record& record, Visitor&& visit) {              \
    KELVARRA_JSON_FOR_EACH(KELVARRA_JSON_VISIT_FIELD, __VA_ARGS__)        \
  }

#define KELVARRA_JSON_VISIT_FIELD(field) visit(#field, record.field);

// Applies a macro to each argument; each KELVARRA_JSON_EXPAND level rescans four times more.
#define KELVARRA_JSON_FOR_EACH(macro, ...) \
  __VA_OPT__(KELVARRA_JSON_EXPAND(KELVARRA_JSON_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define KELVARRA_JSON_FOR_EACH_STEP(macro, first, ...) \
  macro(first) __VA_OPT__(KELVARRA_JSON_FOR_EACH_AGAIN KELVARRA_JSON_PARENS(macro, __VA_ARGS__))
#define KELVARRA_JSON_FOR_EACH_AGAIN() KELVARRA_JSON_FOR_EACH_STEP
#define KELVARRA_JSON_PARENS ()
#define KELVARRA_JSON_EXPAND(...) \
  KELVARRA_JSON_EXPAND3(          \
      KELVARRA_JSON_EXPAND3(KELVARRA_JSON_EXPAND3(KELVARRA_JSON_EXPAND3(__VA_ARGS__))))
#define KELVARRA_JSON_EXPAND3(...) \
  KELVARRA_JSON_EXPAND2(           \
      KELVARRA_JSON_EXPAND2(KELVARRA_JSON_EXPAND2(KELVARRA_JSON_EXPAND2(__VA_ARGS__))))
#define KELVARRA_JSON_EXPAND2(...) \
  KELVARRA_JSON_EXPAND1(           \
      KELVARRA_JSON_EXPAND1(KELVARRA_JSON_EXPAND1(KELVARRA_JSON_EXPAND1(__VA_ARGS__))))
#define KELVARRA_JSON_EXPAND1(...) __VA_ARGS__
