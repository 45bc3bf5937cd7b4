#include "common/json/json_to_text.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <unordered_map>

#include "common/text/file_names.h"
#include "common/text/quoted_row.h"
#include "common/text/sprintf.h"
#include "platform/files.h"

namespace common {
namespace {

// The keys of the field lists, each found in an object by one pass over its members: the
// first member of a key wins, as JsonValue::Find would give it.
class FieldIndex {
 public:
  explicit FieldIndex(const JsonFields& fields) {
    for (const JsonScalarKey& f : fields.scalars) scalarSlots_.push_back(Slot(f.key));
    for (const JsonArrayKey& f : fields.arrays) arraySlots_.push_back(Slot(f.key));
    found_.resize(slots_.size());
  }

  void Scan(const JsonValue& object) {
    std::fill(found_.begin(), found_.end(), nullptr);
    for (const JsonMember& member : object.members) {
      const auto it = slots_.find(member.key);
      if (it != slots_.end() && !found_[it->second]) found_[it->second] = &member.value;
    }
  }
  const JsonValue* Scalar(std::size_t i) const { return found_[scalarSlots_[i]]; }
  const JsonValue* Array(std::size_t i) const { return found_[arraySlots_[i]]; }

 private:
  std::size_t Slot(const std::string& key) {
    return slots_.emplace(std::string_view(key), slots_.size()).first->second;
  }

  std::unordered_map<std::string_view, std::size_t> slots_;
  std::vector<std::size_t> scalarSlots_;
  std::vector<std::size_t> arraySlots_;
  std::vector<const JsonValue*> found_;
};

// Message of a text that a text line cannot carry, or empty when it can.
std::string UnwritableText(std::string_view text, const std::string& key, char separator) {
  if (text.empty()) return Sprintf("Text of <%s> is empty\n", key.c_str());
  if (text.find(separator) != std::string_view::npos)
    return Sprintf("Text of <%s> contains the separator <%c>\n", key.c_str(), separator);
  if (text.find_first_of("\r\n") != std::string_view::npos)
    return Sprintf("Text of <%s> contains a line end\n", key.c_str());
  return {};
}

// Message of a number that an integer field (h, i, l) cannot take, or empty when it can. JSON
// writes integers without fraction or exponent, so "1e3" and "2.9" are refused rather than read
// as "%d" would read them (1 and 2); "-0" is the integer 0.
std::string NonInteger(std::string_view text, char type, const std::string& key) {
  if (type != 'h' && type != 'i' && type != 'l') return {};
  const long long lo = type == 'h' ? INT16_MIN : INT32_MIN;
  const long long hi = type == 'h' ? INT16_MAX : INT32_MAX;
  long long v = 0;
  const char* end = text.data() + text.size();
  const auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (ptr != end || (ec != std::errc() && ec != std::errc::result_out_of_range))
    return Sprintf("Value <%s> of <%s> is not an integer\n", QuotedRow(text).c_str(), key.c_str());
  if (ec != std::errc() || v < lo || v > hi)
    return Sprintf("Value <%s> of <%s> is out of range [%lld,%lld]\n", QuotedRow(text).c_str(), key.c_str(), lo,
                   hi);
  return {};
}

// The field text of one value; 0 or the code of the fault (its message set). `codes` are the
// scalar or the element codes.
struct ValueCodes {
  int noText, noNumber, unwritable, nonInteger;
};
constexpr ValueCodes kScalarCodes{kJsonTextScalar, kJsonNumberScalar, kJsonBadScalarText, kJsonBadScalarInteger};
constexpr ValueCodes kElementCodes{kJsonTextElement, kJsonNumberElement, kJsonBadElementText,
                                   kJsonBadElementInteger};

int AppendField(std::string& line, const JsonValue& value, char type, const std::string& key, char separator,
                const ValueCodes& codes, std::string& message) {
  if (type == 's') {
    if (!value.IsString()) {
      message = Sprintf("Cannot find <%c> for <%s>\n", '"', key.c_str());
      return codes.noText;
    }
  } else if (!value.IsNumber() && !(type == 'c' && value.IsString() && value.text.size() == 1)) {
    message = Sprintf("Cannot find value for <%s>\n", key.c_str());
    return codes.noNumber;
  } else if (value.IsNumber()) {
    if (std::string why = NonInteger(value.text, type, key); !why.empty()) {
      message = std::move(why);
      return codes.nonInteger;
    }
  }
  if (std::string why = UnwritableText(value.text, key, separator); !why.empty()) {
    message = std::move(why);
    return codes.unwritable;
  }
  const bool negativeZero = value.IsNumber() && value.text == "-0" && (type == 'h' || type == 'i' || type == 'l');
  line += negativeZero ? std::string_view("0") : std::string_view(value.text);
  return 0;
}

// The members "<prefix>1" .. "<prefix>n" of the object by number (the first of a key), n the
// highest number present; a missing number leaves a null entry (a gap).
std::vector<const JsonValue*> NumberedMembers(const JsonValue& object, const JsonNumberedArrays& numbered) {
  std::vector<const JsonValue*> found;
  for (const JsonMember& member : object.members) {
    const std::string_view key = member.key;
    if (key.size() <= numbered.prefix.size() || key.substr(0, numbered.prefix.size()) != numbered.prefix) continue;
    const std::string_view digits = key.substr(numbered.prefix.size());
    if (digits[0] < '1' || digits[0] > '9' || digits.size() > 9) continue;
    int number = 0;
    bool allDigits = true;
    for (char c : digits) {
      allDigits = allDigits && c >= '0' && c <= '9';
      number = number * 10 + (c - '0');
    }
    if (!allDigits || number > numbered.maxCount) continue;
    if (found.size() < static_cast<std::size_t>(number)) found.resize(static_cast<std::size_t>(number), nullptr);
    if (!found[static_cast<std::size_t>(number - 1)]) found[static_cast<std::size_t>(number - 1)] = &member.value;
  }
  return found;
}

// A number of a numbered key: digits without a leading zero, at most `maxCount`; 0 when
// `digits` is none.
int KeyNumber(std::string_view digits, int maxCount) {
  if (digits.empty() || digits.size() > 9 || digits[0] < '1' || digits[0] > '9') return 0;
  int number = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number <= maxCount ? number : 0;
}

// The highest numbers that the keys of a numbered group bear in the object: the outer one and,
// with two levels, the inner one.
std::pair<int, int> GroupExtent(const JsonValue& object, const JsonNumberedArrays& numbered) {
  int outer = 0, inner = 0;
  for (const JsonMember& member : object.members) {
    const std::string_view key = member.key;
    for (const std::string& start : numbered.group) {
      if (!key.starts_with(start)) continue;
      const std::string_view rest = key.substr(start.size());
      if (numbered.levels < 2) {
        outer = std::max(outer, KeyNumber(rest, numbered.maxCount));
        continue;
      }
      const size_t mark = rest.find('_');
      if (mark == std::string_view::npos) continue;
      const int i = KeyNumber(rest.substr(0, mark), numbered.maxCount);
      const int j = KeyNumber(rest.substr(mark + 1), numbered.maxCount);
      if (i > 0 && j > 0) outer = std::max(outer, i), inner = std::max(inner, j);
    }
  }
  return {outer, inner};
}

// The arrays of a numbered group (JsonNumberedArrays::group), number by number, each number
// up to the highest present with every key of the group: a gap is the missing key's error.
template <class Append>
int AppendGroups(const JsonValue& object, const JsonNumberedArrays& numbered, Append& append, std::string& message) {
  std::unordered_map<std::string_view, const JsonValue*> members;
  for (const JsonMember& member : object.members) members.emplace(member.key, &member.value);
  auto appendNumber = [&](const std::string& number) -> int {
    for (const std::string& start : numbered.group) {
      const std::string key = start + number;
      const auto it = members.find(key);
      if (it == members.end()) {
        message = Sprintf("Cannot find object <%s>\n", key.c_str());
        return kJsonMissingArray;
      }
      if (const int rc = append(*it->second, numbered.type, key); rc != 0) return rc;
    }
    return 0;
  };
  const auto [outer, inner] = GroupExtent(object, numbered);
  for (int i = 1; i <= outer; ++i) {
    if (numbered.levels < 2) {
      if (const int rc = appendNumber(std::to_string(i)); rc != 0) return rc;
      continue;
    }
    for (int j = 1; j <= inner; ++j) {
      if (const int rc = appendNumber(std::to_string(i) + "_" + std::to_string(j)); rc != 0) return rc;
    }
  }
  return 0;
}

// The message of an empty array that refuseEmptyArrays refuses; `record` counts from 1 (0: the
// single object of a file).
std::string EmptyArrayMessage(const JsonValue& object, const JsonFields& fields, const std::string& key, int record) {
  if (record <= 0) return Sprintf("Array <%s> is empty\n", key.c_str());
  const JsonValue* name = fields.nameKey.empty() ? nullptr : object.Find(fields.nameKey);
  if (name && name->IsString())
    return Sprintf("Array <%s> of record %d <%s> is empty\n", key.c_str(), record, name->text.c_str());
  return Sprintf("Array <%s> of record %d is empty\n", key.c_str(), record);
}

// The object's lines appended to `out`; on a fault part of them may stand there. `record` is
// the object's number in its table (from 1; 0 for a single object).
int AppendObjectLines(const JsonValue& object, const JsonFields& fields, FieldIndex& index, char separator,
                      std::string& out, std::string& message, int record) {
  index.Scan(object);
  for (std::size_t i = 0; i < fields.scalars.size(); ++i) {
    const JsonScalarKey& f = fields.scalars[i];
    if (f.key.empty()) {
      message = Sprintf("Invalid call: %d parameter is equal to 0\n", static_cast<int>(i) + 1);
      return kJsonEmptyScalarKey;
    }
    const JsonValue* value = index.Scalar(i);
    if (!value) {
      message = Sprintf("Cannot find object <%s>\n", f.key.c_str());
      return kJsonMissingScalar;
    }
    if (i > 0) out += separator;
    if (const int rc = AppendField(out, *value, f.type, f.key, separator, kScalarCodes, message); rc != 0)
      return rc;
  }
  // A scalar is never written empty (AppendField), so there is a line when there are scalars.
  if (!fields.scalars.empty()) out += '\n';
  // `rowRequired`: the array must give its row (a required or numbered array).
  auto appendArray = [&](const JsonValue& value, char type, const std::string& key, bool rowRequired = true,
                         bool emptyRow = false) -> int {
    if (!value.IsArray()) {
      message = Sprintf("Cannot find <[> for <%s>\n", key.c_str());
      return kJsonNotArray;
    }
    if (value.elements.empty()) {
      if (emptyRow) out += '\n';
      if (!fields.refuseEmptyArrays || !rowRequired) return 0;
      message = EmptyArrayMessage(object, fields, key, record);
      return kJsonEmptyArray;
    }
    for (std::size_t j = 0; j < value.elements.size(); ++j) {
      if (j > 0) out += separator;
      if (const int rc = AppendField(out, value.elements[j], type, key, separator, kElementCodes, message);
          rc != 0)
        return rc;
    }
    out += '\n';
    return 0;
  };
  for (std::size_t i = 0; i < fields.arrays.size(); ++i) {
    const JsonArrayKey& f = fields.arrays[i];
    if (f.key.empty()) {
      message = Sprintf("Invalid call: %d parameter is equal to 0\n", static_cast<int>(i) + 1);
      return kJsonEmptyArrayKey;
    }
    const JsonValue* value = index.Array(i);
    if (!value) {
      if (f.required) {
        message = Sprintf("Cannot find object <%s>\n", f.key.c_str());
        return kJsonMissingArray;
      }
      message = Sprintf("Cannot find the object <%s>", f.key.c_str());
      if (f.emptyRow) out += '\n';
      continue;
    }
    if (const int rc = appendArray(*value, f.type, f.key, f.required, f.emptyRow); rc != 0) return rc;
  }
  if (!fields.numbered.group.empty()) {
    if (const int rc = AppendGroups(object, fields.numbered, appendArray, message); rc != 0) return rc;
  }
  if (!fields.numbered.prefix.empty()) {
    const std::vector<const JsonValue*> numbered = NumberedMembers(object, fields.numbered);
    for (std::size_t i = 0; i < numbered.size(); ++i) {
      const std::string key = fields.numbered.prefix + std::to_string(i + 1);
      if (!numbered[i]) {
        message = Sprintf("Cannot find object <%s>\n", key.c_str());
        return kJsonMissingArray;
      }
      if (const int rc = appendArray(*numbered[i], fields.numbered.type, key); rc != 0) return rc;
    }
  }
  return 0;
}

// Appends the object's lines to `lines`; on a fault `lines` is cut back to what it held.
int ConvertObject(const JsonValue& object, const JsonFields& fields, FieldIndex& index, char separator,
                  std::string& lines, std::string& message, int record = 0) {
  const std::size_t mark = lines.size();
  const int rc = AppendObjectLines(object, fields, index, separator, lines, message, record);
  if (rc != 0) lines.resize(mark);
  return rc;
}

int Malformed(const JsonReader& reader, std::string& message) {
  message = "Invalid JSON: " + reader.ErrorText() + "\n";
  return kJsonMalformed;
}

bool WriteAll(std::FILE* out, const std::string& text) {
  return out && std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

}  // namespace

int JsonObjectToLine(const JsonValue& object, const JsonFields& fields, char separator, std::string& lines,
                     std::string& message) {
  FieldIndex index(fields);
  return ConvertObject(object, fields, index, separator, lines, message);
}

int JsonObjectToLine(std::FILE* out, std::string_view objectText, const JsonFields& fields, char separator,
                     std::string& message) {
  JsonReader reader(objectText);
  if (reader.Peek() != '{') {
    message = "Cannot find first {\n";
    return kJsonNoObject;
  }
  JsonValue object;
  if (!reader.ReadValue(object) || !reader.ExpectEnd()) return Malformed(reader, message);
  std::string lines;
  const int rc = JsonObjectToLine(object, fields, separator, lines, message);
  if (rc == 0 && !WriteAll(out, lines)) {
    message = "Cannot write the converted lines\n";
    return kJsonCannotOpen;
  }
  return rc;
}

int JsonTextToText(std::string_view json, std::string& lines, const JsonFields& fields, char separator, bool list,
                   std::string& message) {
  JsonReader reader(json);
  if (reader.Peek() != '{') {
    message = "Cannot find first {\n";
    return kJsonNoObject;
  }
  FieldIndex index(fields);
  if (!list) {
    JsonValue object;
    if (!reader.ReadValue(object) || !reader.ExpectEnd()) return Malformed(reader, message);
    return ConvertObject(object, fields, index, separator, lines, message);
  }

  // A table: walk the outer object member by member and convert the objects of its first
  // array one at a time, so that a large table is never held whole as a tree.
  const std::size_t mark = lines.size();
  bool tableFound = false;
  int result = 0;
  std::string key;
  JsonValue element;
  reader.BeginObject();
  while (reader.NextMember(key)) {
    if (tableFound || reader.Peek() != '[') {
      if (!reader.SkipValue()) break;
      continue;
    }
    tableFound = true;
    reader.BeginArray();
    for (int number = 1; reader.NextElement(); ++number) {
      if (result != 0) {  // a fault was found: the rest is only checked
        if (!reader.SkipValue()) break;
        continue;
      }
      if (reader.Peek() != '{') {
        if (!reader.SkipValue()) break;
        message = Sprintf("Element %d of the table is not an object\n", number);
        result = kJsonNoTable;
        continue;
      }
      if (!reader.ReadValue(element)) break;
      result = ConvertObject(element, fields, index, separator, lines, message, number);
    }
  }
  // A fault of the JSON text itself comes first: the file is broken whatever else was found.
  int rc = 0;
  if (reader.Failed() || !reader.ExpectEnd()) {
    rc = Malformed(reader, message);
  } else if (result != 0) {
    rc = result;
  } else if (!tableFound) {
    message = "Cannot find first [\n";
    rc = kJsonNoTable;
  }
  if (rc != 0) lines.resize(mark);
  return rc;
}

int JsonFileToText(const std::string& path, std::FILE* out, const JsonFields& fields, char separator, bool list,
                   std::string& message) {
  std::string json;
  if (!platform::ReadWholeFile(path, json)) {
    message = CannotOpenFileMessage(path) + "\n";
    return kJsonCannotOpen;
  }
  std::string lines;
  int rc = JsonTextToText(json, lines, fields, separator, list, message);
  if (rc == 0 && !WriteAll(out, lines)) {
    message = "Cannot write the converted lines of <" + path + ">\n";
    rc = kJsonCannotOpen;
  }
  if (rc < 0 && rc != kJsonEmptyScalarKey && rc != kJsonEmptyArrayKey && rc != kJsonCannotOpen) {
    AppendSprintf(message, " in file <%s>\n", path.c_str());
  }
  return rc;
}

bool FindPair(std::string_view text, std::size_t start, char open, char close, std::size_t& first,
              std::size_t& match) {
  first = std::string::npos;
  match = std::string::npos;
  int depth = 0;
  for (std::size_t i = start; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '"') {
      // Step over the text, escapes included; an unterminated text ends the search.
      for (++i; i < text.size() && text[i] != '"'; ++i) {
        if (text[i] == '\\') ++i;
      }
      if (i >= text.size()) return false;
      continue;
    }
    if (c == open) {
      if (depth == 0 && first == std::string::npos) first = i;
      ++depth;
    } else if (c == close && depth > 0) {
      if (--depth == 0) {
        match = i;
        return true;
      }
    }
  }
  return false;
}

}  // namespace common
