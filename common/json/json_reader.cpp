/*
 * A strict pull parser over a borrowed string_view. JsonReader keeps a position, the first fault
 * and a stack of per-container flags, and every reading step skips blanks through Peek first.
 * Callers either walk containers with BeginObject/NextMember and BeginArray/NextElement, or call
 * Value, which recurses to build a JsonValue tree or, given null, only checks the value and steps
 * over it. Strings are unescaped into UTF-8, and numbers are checked by NumberLength and kept as
 * written. JsonErrorText turns a fault's offset into line and column text.
 */
#include "common/json/json_reader.h"

#include <cstring>

#include "common/text/sprintf.h"

namespace common {
namespace {

// Arrays are counted ahead only while at most this many containers are open, counting the array
// just entered.
constexpr std::size_t kCountAheadDepth = 4;

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Picks one to four bytes by range; e.g. 0xE9 (below 0x800) becomes 0xC3 0xA9: 0xC0 | 3, then 0x80
// | 0x29.
void AppendUtf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (code >> 6)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (code >> 12)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (code >> 18)));
    out.push_back(static_cast<char>(0x80 | ((code >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((code >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Length of the JSON number at the start of `text`, 0 when there is none.
std::size_t NumberLength(std::string_view text) {
  // A leading zero ends the integer part, so "01" yields 1, and a '.' or exponent with no digit
  // after it yields 0, so "1." and "1e" are no numbers.
  std::size_t i = 0;
  const std::size_t n = text.size();
  if (i < n && text[i] == '-') ++i;
  if (i >= n || !IsDigit(text[i])) return 0;
  if (text[i] == '0') {
    ++i;
  } else {
    while (i < n && IsDigit(text[i])) ++i;
  }
  if (i < n && text[i] == '.') {
    ++i;
    if (i >= n || !IsDigit(text[i])) return 0;
    while (i < n && IsDigit(text[i])) ++i;
  }
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    if (i >= n || !IsDigit(text[i])) return 0;
    while (i < n && IsDigit(text[i])) ++i;
  }
  return i;
}

const char* KindText(JsonErrorKind kind) {
  switch (kind) {
    case JsonErrorKind::kNone: return "no error";
    case JsonErrorKind::kEndOfText: return "unexpected end of text";
    case JsonErrorKind::kUnexpectedCharacter: return "unexpected character";
    case JsonErrorKind::kUnterminatedString: return "unterminated text";
    case JsonErrorKind::kBadEscape: return "invalid escape";
    case JsonErrorKind::kControlCharacter: return "control character in text";
    case JsonErrorKind::kBadNumber: return "invalid number";
    case JsonErrorKind::kBadUnicode: return "invalid \\u escape";
    case JsonErrorKind::kTooDeep: return "too deeply nested";
    case JsonErrorKind::kTrailingText: return "unexpected text after the end";
  }
  return "error";
}

}  // namespace

const JsonValue* JsonValue::Find(std::string_view key) const {
  if (kind != Kind::kObject) return nullptr;
  for (const JsonMember& member : members) {
    if (member.key == key) return &member.value;
  }
  return nullptr;
}

std::string JsonErrorText(std::string_view text, const JsonError& error) {
  // The offset is clamped to the text's size, so a fault at the end reports the position just
  // behind the last character.
  const std::size_t offset = error.offset < text.size() ? error.offset : text.size();
  int line = 1;
  std::size_t lineStart = 0;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  return Sprintf("%s at line %d, column %zu", KindText(error.kind), line, offset - lineStart + 1);
}

JsonReader::JsonReader(std::string_view text) : text_(text) {
  // pos_ is advanced past the mark rather than the view trimmed, so every offset stays relative to
  // the full text.
  if (text_.substr(0, 3) == "\xEF\xBB\xBF") pos_ = 3;
}

bool JsonReader::Fail(JsonErrorKind kind, std::size_t offset) {
  // Later faults return false without overwriting the stored one, so ErrorText always reports the
  // first fault found.
  if (!Failed()) error_ = {kind, offset};
  return false;
}

bool JsonReader::FailHere() {
  return Fail(pos_ >= text_.size() ? JsonErrorKind::kEndOfText : JsonErrorKind::kUnexpectedCharacter, pos_);
}

void JsonReader::SkipBlanks() {
  while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
}

char JsonReader::Peek() {
  SkipBlanks();
  return pos_ < text_.size() ? text_[pos_] : '\0';
}

std::size_t JsonReader::ValueOffset() {
  SkipBlanks();
  return pos_;
}

bool JsonReader::Expect(char c) {
  if (Failed()) return false;
  if (Peek() != c || pos_ >= text_.size()) return FailHere();
  ++pos_;
  return true;
}

bool JsonReader::Enter(char open) {
  if (!Expect(open)) return false;
  // The depth check comes after the bracket is consumed, so pos_ - 1 points back at that bracket;
  // at most kMaxJsonDepth containers are open at once.
  if (first_.size() >= static_cast<std::size_t>(kMaxJsonDepth)) return Fail(JsonErrorKind::kTooDeep, pos_ - 1);
  first_.push_back(true);
  return true;
}

bool JsonReader::BeginObject() { return Enter('{'); }
bool JsonReader::BeginArray() { return Enter('['); }

bool JsonReader::NextMember(std::string& key) {
  // With no open container there is nothing to walk, so a call without BeginObject just returns
  // false.
  if (Failed() || first_.empty()) return false;
  const char c = Peek();
  // The closing brace ends this level; popping its flag puts the enclosing container's flag back
  // on top.
  if (c == '}' && pos_ < text_.size()) {
    ++pos_;
    first_.pop_back();
    return false;
  }
  // A comma is needed before every member but the first; after a comma, a '}' fails the key check
  // below, which refuses trailing commas.
  if (!first_.back() && !Expect(',')) return false;
  first_.back() = false;
  if (Peek() != '"') return FailHere();
  key.clear();
  if (!ParseString(&key)) return false;
  return Expect(':');
}

bool JsonReader::NextElement() {
  if (Failed() || first_.empty()) return false;
  const char c = Peek();
  if (c == ']' && pos_ < text_.size()) {
    ++pos_;
    first_.pop_back();
    return false;
  }
  if (!first_.back() && !Expect(',')) return false;
  first_.back() = false;
  return true;
}

bool JsonReader::ParseString(std::string* out) {
  const std::size_t start = pos_;
  ++pos_;  // the opening quote
  const std::size_t n = text_.size();
  while (true) {
    // Copy the run of plain bytes in one go.
    std::size_t run = pos_;
    // The run stops at a quote, a backslash, a control byte or the end; bytes 0x80 and above are
    // copied unchanged.
    while (run < n && text_[run] != '"' && text_[run] != '\\' && static_cast<unsigned char>(text_[run]) >= 0x20)
      ++run;
    if (out) out->append(text_.data() + pos_, run - pos_);
    pos_ = run;
    // The fault offset is the opening quote, so the message points to where the unterminated text
    // began.
    if (pos_ >= n) return Fail(JsonErrorKind::kUnterminatedString, start);
    const char c = text_[pos_];
    if (c == '"') {
      ++pos_;
      return true;
    }
    if (c != '\\') return Fail(JsonErrorKind::kControlCharacter, pos_);
    if (pos_ + 1 >= n) return Fail(JsonErrorKind::kUnterminatedString, start);
    const char e = text_[pos_ + 1];
    char plain = 0;
    switch (e) {
      case '"': plain = '"'; break;
      case '\\': plain = '\\'; break;
      case '/': plain = '/'; break;
      case 'b': plain = '\b'; break;
      case 'f': plain = '\f'; break;
      case 'n': plain = '\n'; break;
      case 'r': plain = '\r'; break;
      case 't': plain = '\t'; break;
      case 'u': break;
      default: return Fail(JsonErrorKind::kBadEscape, pos_);
    }
    if (e != 'u') {
      if (out) out->push_back(plain);
      pos_ += 2;
      continue;
    }
    // \uXXXX, and for a high surrogate the \uXXXX of its low half.
    auto hex4 = [&](std::size_t at) -> long {
      // Gives -1 when fewer than four characters are left or one is no hex digit.
      if (at + 4 > n) return -1;
      long v = 0;
      for (std::size_t k = 0; k < 4; ++k) {
        const int h = HexValue(text_[at + k]);
        if (h < 0) return -1;
        v = v * 16 + h;
      }
      return v;
    };
    const std::size_t escape = pos_;
    long code = hex4(pos_ + 2);
    if (code < 0) return Fail(JsonErrorKind::kBadUnicode, escape);
    pos_ += 6;
    // A low surrogate with no high one before it is refused.
    if (code >= 0xDC00 && code <= 0xDFFF) return Fail(JsonErrorKind::kBadUnicode, escape);
    if (code >= 0xD800 && code <= 0xDBFF) {
      if (pos_ + 1 >= n || text_[pos_] != '\\' || text_[pos_ + 1] != 'u')
        return Fail(JsonErrorKind::kBadUnicode, escape);
      const long low = hex4(pos_ + 2);
      if (low < 0xDC00 || low > 0xDFFF) return Fail(JsonErrorKind::kBadUnicode, escape);
      code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      pos_ += 6;
    }
    if (out) AppendUtf8(*out, static_cast<std::uint32_t>(code));
  }
}

bool JsonReader::ParseNumber(std::string* out) {
  // Only the longest valid prefix is taken, so in "1.2.3" the number is "1.2" and the second '.'
  // fails at the caller's next step.
  const std::size_t length = NumberLength(text_.substr(pos_));
  if (length == 0) return Fail(JsonErrorKind::kBadNumber, pos_);
  if (out) out->assign(text_.data() + pos_, length);
  pos_ += length;
  return true;
}

bool JsonReader::ParseWord(std::string_view word, std::string* out) {
  // A partial word such as "tru" fails at its first letter, not at the end.
  if (text_.substr(pos_, word.size()) != word) return FailHere();
  if (out) out->assign(word);
  pos_ += word.size();
  return true;
}

bool JsonReader::Value(JsonValue* value) {
  if (Failed()) return false;
  const char c = Peek();
  // At the end of the text this gives kEndOfText before any field of value is touched.
  if (pos_ >= text_.size()) return FailHere();
  const std::size_t begin = pos_;
  // A value read again (the next object of a table) keeps the members and elements it
  // had and overwrites them in place, so objects of one shape allocate nothing after the
  // first; only the entries beyond the new count go.
  if (value) {
    value->begin = begin;
    value->text.clear();
    if (c != '{') value->members.clear();
    if (c != '[') value->elements.clear();
  }
  std::string* text = value ? &value->text : nullptr;
  bool ok = false;
  if (c == '{') {
    if (value) value->kind = JsonValue::Kind::kObject;
    ok = BeginObject();
    std::size_t count = 0;
    // key_ is swapped into the member, so the member's previous key buffer comes back to key_ for
    // the next NextMember to clear and reuse.
    while (ok && NextMember(key_)) {
      if (value) {
        if (count == value->members.size()) value->members.emplace_back();
        JsonMember& member = value->members[count++];
        member.key.swap(key_);
        ok = Value(&member.value);
      } else {
        ok = Value(nullptr);
      }
    }
    // Only members beyond the new count are dropped; the earlier ones were overwritten in place.
    if (value) value->members.resize(count);
    // NextMember returns false both at '}' and on a fault, so Failed() tells the two apart.
    ok = ok && !Failed();
  } else if (c == '[') {
    if (value) value->kind = JsonValue::Kind::kArray;
    ok = BeginArray();
    // A new value is sized once from the text: grown element by element, a long array would
    // move its elements to fresh memory again and again, and in a fresh process every such
    // move faults new pages in. A value read again keeps its capacity. Only the outer levels
    // are counted ahead (tables nest a few levels deep), so that deeply nested arrays are
    // not scanned once per level.
    if (ok && value && value->elements.capacity() == 0 && first_.size() <= kCountAheadDepth)
      value->elements.reserve(ElementsAhead());
    std::size_t count = 0;
    while (ok && NextElement()) {
      if (value) {
        if (count == value->elements.size()) value->elements.emplace_back();
        ok = Value(&value->elements[count++]);
      } else {
        ok = Value(nullptr);
      }
    }
    if (value) value->elements.resize(count);
    ok = ok && !Failed();
  } else if (c == '"') {
    if (value) value->kind = JsonValue::Kind::kString;
    ok = ParseString(text);
  } else if (c == '-' || IsDigit(c)) {
    if (value) value->kind = JsonValue::Kind::kNumber;
    ok = ParseNumber(text);
  } else if (c == 't' || c == 'f') {
    if (value) value->kind = JsonValue::Kind::kBool;
    ok = ParseWord(c == 't' ? "true" : "false", text);
  } else if (c == 'n') {
    if (value) value->kind = JsonValue::Kind::kNull;
    ok = ParseWord("null", text);
  } else {
    ok = FailHere();
  }
  // end is set even after a fault, to where reading stopped.
  if (value) value->end = pos_;
  return ok;
}

std::size_t JsonReader::ElementsAhead() const {
  // Counts the values that start on this array's own level up to its closing bracket (or the
  // end of the text): a value starts at the first character after '[' or ',' that is neither a
  // blank nor a ','. Texts and nested containers are stepped over. Only values that are there
  // count, so a run of bare commas reserves nothing; a fault in the text only makes the count
  // wrong, and Value still finds it.
  std::size_t values = 0;
  // depth counts the containers nested inside this array; only at depth 0 can the scan end or
  // count values.
  int depth = 0;
  bool expecting = true;
  const std::size_t n = text_.size();
  for (std::size_t i = pos_; i < n; ++i) {
    const char c = text_[i];
    if (IsBlank(c)) continue;
    if (depth == 0) {
      // A '}' at depth 0 also ends the scan, so a mismatched bracket stops the count instead of
      // running on.
      if (c == ']' || c == '}') break;
      if (c == ',') {
        expecting = true;
        continue;
      }
      // expecting is set at the start and after each ',', so [1, 2, 3] counts 3 and [,,] counts 0.
      if (expecting) ++values;
      expecting = false;
    }
    // Steps over a whole text, escaped quotes included, so brackets and commas inside it are not
    // counted.
    if (c == '"') {
      for (++i; i < n && text_[i] != '"'; ++i)
        if (text_[i] == '\\') ++i;
    } else if (c == '[' || c == '{') {
      ++depth;
    } else if (c == ']' || c == '}') {
      --depth;
    }
  }
  return values;
}

bool JsonReader::ReadValue(JsonValue& value) { return Value(&value); }
bool JsonReader::SkipValue() { return Value(nullptr); }

bool JsonReader::ExpectEnd() {
  if (Failed()) return false;
  SkipBlanks();
  if (pos_ < text_.size()) return Fail(JsonErrorKind::kTrailingText, pos_);
  return true;
}

bool ParseJson(std::string_view text, JsonValue& value, JsonError& error) {
  JsonReader reader(text);
  // The error is copied out in every case; after success it is still kNone.
  const bool ok = reader.ReadValue(value) && reader.ExpectEnd();
  error = reader.Error();
  return ok;
}

bool JsonUnquote(std::string_view literal, std::string& text) {
  if (literal.empty() || literal.front() != '"') return false;
  JsonValue value;
  JsonError error;
  // Requiring begin 0 and end at the size refuses the blanks ParseJson would allow around the
  // value, so "\"a\" " with a trailing space is refused.
  if (!ParseJson(literal, value, error) || !value.IsString() || value.begin != 0 || value.end != literal.size())
    return false;
  text = std::move(value.text);
  return true;
}

// The number must cover the whole text: for "01" NumberLength gives 1 against a size of 2, so it
// is refused.
bool IsJsonNumber(std::string_view text) { return !text.empty() && NumberLength(text) == text.size(); }

}  // namespace common
