/*
 * Bridges the header's templates and the JSON library: each Node carries an untyped pointer to a
 * Json value, which is cast back here. Reading starts with ParsedText, whose tree owns what the
 * nodes point at; the readers check a value's type, then either fill `out` or leave an error in
 * the ReadState and return false. Writers append to the caller's string, so a whole record builds
 * up in one buffer.
 */
#include "platform/storage/json_record.h"

#include "platform/storage/json.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace platform::json_detail {

namespace {

const Json& Value(Node node) {
  // The node must not be absent, since its pointer is dereferenced; the record reader tests
  // `value` before passing a member on.
  return *static_cast<const Json*>(node.value);
}

// Keeps only the address, so `value` must live in a parsed tree; a temporary would leave the node
// dangling.
Node NodeOf(const Json& value) {
  return Node{&value};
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
    // Kept apart from integers so that 1.5 in an int field reads "expected an integer, found a
    // number".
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

// Whether WriteJson copies every byte of `value` as it is: printable ASCII other than the quote
// and the backslash, as keys and most texts are.
bool IsPlain(std::string_view value) {
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x80 || c == '"' || c == '\\') return false;
  }
  return true;
}

// Quotes and escapes ASCII text byte for byte as WriteJson does: the two-character escapes where
// JSON has them, \u00xx (lower-case hex) for the other control characters, the rest unchanged.
// Returns false, having written nothing, for text beyond ASCII.
bool WriteAsciiString(std::string& out, std::string_view value) {
  constexpr char kHex[] = "0123456789abcdef";
  // A byte beyond ASCII may turn up late; cutting back to this length drops the quote and escapes
  // added so far but keeps the caller's earlier text.
  const size_t start = out.size();
  out += '"';
  // Start of the run not yet copied. For a"b the quote at index 1 flushes "a" and moves this to 2;
  // the append after the loop adds "b".
  size_t plainFrom = 0;
  for (size_t i = 0; i < value.size(); ++i) {
    const auto byte = static_cast<unsigned char>(value[i]);
    if (byte >= 0x80) {
      out.resize(start);
      return false;
    }
    if (byte >= 0x20 && byte != '"' && byte != '\\') continue;
    out.append(value.data() + plainFrom, i - plainFrom);
    plainFrom = i + 1;
    switch (byte) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        out += "\\u00";
        out += kHex[byte >> 4];
        out += kHex[byte & 0xf];
    }
  }
  out.append(value.data() + plainFrom, value.size() - plainFrom);
  out += '"';
  return true;
}

}  // namespace

struct ParsedText::Values {
  Json root;
};

ParsedText::ParsedText() : values_(std::make_unique<Values>()) {}
// Defined here because unique_ptr can delete Values only where the type is complete.
ParsedText::~ParsedText() = default;

std::optional<std::string> ParsedText::Parse(std::string_view text) {
  return ParseJson(text, values_->root);
}

Node ParsedText::Root() const {
  return NodeOf(values_->root);
}

bool IsArray(Node node) {
  return Value(node).is_array();
}

size_t ArraySize(Node node) {
  return Value(node).size();
}

Node ArrayElement(Node node, size_t index) {
  // `index` must be below ArraySize; const indexing does not check it.
  return NodeOf(Value(node)[index]);
}

bool IsObject(Node node) {
  return Value(node).is_object();
}

Node FindMember(Node node, std::string_view key) {
  const Json& object = Value(node);
  const auto found = object.find(key);
  // A member holding an explicit null is still found, so it reaches the readers and fails as a
  // mismatch, whereas a missing one keeps its default.
  return found == object.end() ? Node{} : NodeOf(*found);
}

void WriteBool(std::string& out, bool value) {
  out += value ? "true" : "false";
}

void WriteInt(std::string& out, int32_t value) {
  // The longest value, -2147483648, takes 11 characters, so the conversion cannot run out of room.
  char buffer[16];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void WriteFloat(std::string& out, float value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  // The shortest form "-0" would read back as the integer 0, losing the sign.
  if (value == 0.0f && std::signbit(value)) {
    out += "-0.0";
    return;
  }
  char buffer[32];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  out.append(buffer, result.ptr);
}

void WriteString(std::string& out, std::string_view value) {
  if (IsPlain(value)) {
    out += '"';
    out += value;
    out += '"';
    return;
  }
  // Text beyond ASCII goes through the library, which checks its UTF-8.
  if (!WriteAsciiString(out, value)) out += WriteJson(Json(value));
}

bool ReadState::Mismatch(std::string_view expected, Node node) {
  error = path + ": expected " + std::string(expected) + ", found " +
          std::string(Describe(Value(node)));
  return false;
}

bool ReadState::Fail(std::string_view message) {
  error = path + ": " + std::string(message);
  return false;
}

bool ReadBool(Node node, bool& out, ReadState& state) {
  const Json& json = Value(node);
  if (!json.is_boolean()) return state.Mismatch("a boolean", node);
  out = json.get<bool>();
  return true;
}

bool ReadInt(Node node, int32_t& out, ReadState& state) {
  const Json& json = Value(node);
  if (!json.is_number_integer()) return state.Mismatch("an integer", node);
  constexpr auto kMin = std::numeric_limits<int32_t>::min();
  constexpr auto kMax = std::numeric_limits<int32_t>::max();
  // Unsigned values are compared unsigned: 18446744073709551615 taken as int64_t would become -1
  // and pass. The lower bound matters only in the signed branch.
  if (json.is_number_unsigned() ? json.get<uint64_t>() > static_cast<uint64_t>(kMax)
                                : json.get<int64_t>() < kMin || json.get<int64_t>() > kMax) {
    return state.Fail(WriteJson(json) + " is out of range for a 32-bit integer");
  }
  out = static_cast<int32_t>(json.get<int64_t>());
  return true;
}

bool ReadFloat(Node node, float& out, ReadState& state) {
  const Json& json = Value(node);
  // Integers count as numbers here, which 1.0f needs, being written as "1".
  if (!json.is_number()) return state.Mismatch("a number", node);
  const double number = json.get<double>();
  // Below this magnitude a double rounds to a finite float.
  constexpr double kFloatLimit = 0x1.ffffffp+127;
  // The limit lies halfway between the largest float and 2^128, a tie that rounds to infinity,
  // hence the strict comparison. 3.4028235e38 passes though slightly above the largest float; 1e39
  // fails. The negated form also rejects NaN.
  if (!(std::abs(number) < kFloatLimit)) {
    return state.Fail(WriteJson(json) + " is out of range for a float");
  }
  out = FloatFromJsonNumber(number);
  return true;
}

bool ReadString(Node node, std::string& out, ReadState& state) {
  const Json& json = Value(node);
  if (!json.is_string()) return state.Mismatch("a string", node);
  // Copies out of the tree through a reference, so `out` stays valid after the ParsedText is gone.
  out = json.get_ref<const std::string&>();
  return true;
}

}  // namespace platform::json_detail
