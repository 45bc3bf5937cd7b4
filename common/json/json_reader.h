#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace common {

// Reading of JSON text (RFC 8259, strict: no comments, no trailing commas, no leading '+').
// Texts come back unescaped, with \uXXXX turned into UTF-8 bytes; bytes of 0x80 and above
// inside a text pass through unchanged, so names in a single-byte code page read back as
// they were written by JsonQuote. Numbers keep the text they were written with, so a table
// converted back to text rows carries exactly the digits of the file.

struct JsonMember;

struct JsonValue {
  enum class Kind : std::uint8_t { kNull, kBool, kNumber, kString, kArray, kObject };

  Kind kind = Kind::kNull;
  std::string text;                 // number: as written; string: unescaped; "true", "false", "null"
  std::vector<JsonValue> elements;  // array
  std::vector<JsonMember> members;  // object, in the order written (a repeated key stays repeated)
  std::size_t begin = 0;            // offset of the value's first character in the parsed text
  std::size_t end = 0;              // offset behind its last character

  bool IsObject() const { return kind == Kind::kObject; }
  bool IsArray() const { return kind == Kind::kArray; }
  bool IsString() const { return kind == Kind::kString; }
  bool IsNumber() const { return kind == Kind::kNumber; }
  // The first member of this object whose key equals `key` as a whole; members of nested
  // objects are never looked at. Null when there is none (or this is no object).
  const JsonValue* Find(std::string_view key) const;
};

struct JsonMember {
  std::string key;
  JsonValue value;
};

enum class JsonErrorKind {
  kNone,
  kEndOfText,           // the text ends inside a value
  kUnexpectedCharacter,  // e.g. a missing ',' ':' ']' or '}'
  kUnterminatedString,
  kBadEscape,
  kControlCharacter,    // a raw byte below 0x20 inside a text
  kBadNumber,
  kBadUnicode,          // \u escape that is no hexadecimal number or a lone surrogate
  kTooDeep,             // more nested arrays and objects than kMaxJsonDepth
  kTrailingText,        // something follows the value that should end the text
};

struct JsonError {
  JsonErrorKind kind = JsonErrorKind::kNone;
  std::size_t offset = 0;  // where in the text the fault was found
};

// Nesting beyond this depth is refused rather than recursed into.
inline constexpr int kMaxJsonDepth = 512;

// "unterminated text at line 3, column 7": the fault and where it lies (lines counted from
// 1, columns in bytes from 1).
std::string JsonErrorText(std::string_view text, const JsonError& error);

// A cursor over JSON text that lets a caller walk large containers element by element (so a
// big table never has to be held as a tree) and read or skip single values. Every call
// after the first fault returns false and keeps that fault.
class JsonReader {
 public:
  // A UTF-8 byte-order mark at the start is skipped.
  explicit JsonReader(std::string_view text);

  // The next character after blanks (space, tab, CR, LF), '\0' at the end of the text.
  char Peek();

  // Consumes '{'; then NextMember until it returns false.
  bool BeginObject();
  // True with the key of the next member (its ':' consumed; read or skip the value next).
  // False at the object's '}' (consumed) or on a fault.
  bool NextMember(std::string& key);

  // Consumes '['; then NextElement until it returns false.
  bool BeginArray();
  // True when another element follows (read or skip it next); false at ']' (consumed) or on
  // a fault.
  bool NextElement();

  // Reads the next value whole (with offsets into the text).
  bool ReadValue(JsonValue& value);
  // Checks the next value and steps over it without building it.
  bool SkipValue();
  // True when only blanks are left; a fault (kTrailingText) otherwise.
  bool ExpectEnd();

  bool Failed() const { return error_.kind != JsonErrorKind::kNone; }
  const JsonError& Error() const { return error_; }
  std::string ErrorText() const { return JsonErrorText(text_, error_); }
  // Offset of the next character to read.
  std::size_t Offset() const { return pos_; }
  // Offset of the next character after blanks.
  std::size_t ValueOffset();
  std::string_view Text() const { return text_; }

 private:
  bool Fail(JsonErrorKind kind, std::size_t offset);
  bool FailHere();  // kEndOfText at the end of the text, else kUnexpectedCharacter
  void SkipBlanks();
  bool Expect(char c);
  bool Enter(char open);
  bool ParseString(std::string* out);
  bool ParseNumber(std::string* out);
  bool ParseWord(std::string_view word, std::string* out);
  bool Value(JsonValue* value);  // null: skip
  // The number of elements of the array just entered, counted ahead in the text.
  std::size_t ElementsAhead() const;

  std::string_view text_;
  std::size_t pos_ = 0;
  JsonError error_;
  // One entry per open container: whether no member or element has been read from it yet.
  std::vector<bool> first_;
  // The key being read (its buffer is handed on to the member, and the member's old one back).
  std::string key_;
};

// Parses the whole text as one JSON value (blanks around it allowed). On a fault, false with
// the fault in `error`.
bool ParseJson(std::string_view text, JsonValue& value, JsonError& error);

// The text of a complete JSON string literal ("..." with its quotes), unescaped; false when
// `literal` is anything else. The inverse of JsonQuote.
bool JsonUnquote(std::string_view literal, std::string& text);

// True when the whole text is one JSON number ("-0.5e+3" yes; "+1", ".5", "1.", "nan" no).
bool IsJsonNumber(std::string_view text);

}  // namespace common
