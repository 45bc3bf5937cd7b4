/*
 * Renders JSON objects of scalar and array fields as text and writes them to a stdio file. Each
 * value goes through the AppendValue overload that std::visit picks from the variant's held type,
 * with an optional printf format whose printout must pass IsJsonNumber. AppendJsonObject builds
 * each field apart and adds it only when whole; WriteJsonObject writes that text, and the table
 * helpers write the text that opens and closes a table.
 */
#include "common/json/json_writer.h"

#include <cmath>
#include <type_traits>

#include "common/json/json_reader.h"
#include "common/json/json_text.h"
#include "common/text/number_text.h"
#include "common/text/printf_format.h"

namespace common {
namespace {

// The caller's format without a trailing ',' (formats of element lists used to carry one).
std::string OneValueFormat(const std::string& format) {
  // Only one trailing comma goes: "%d," becomes "%d", and ",," keeps one.
  std::string f = format;
  if (!f.empty() && f.back() == ',') f.pop_back();
  return f;
}

// A printed number with its blanks trimmed; false when it is no JSON number.
bool AppendPrinted(std::string& out, std::string printed) {
  // An all-blank or empty printout is refused; "  1.50 " appends "1.50", and `out` changes only
  // when IsJsonNumber accepts the trimmed text.
  const std::size_t first = printed.find_first_not_of(' ');
  if (first == std::string::npos) return false;
  const std::size_t last = printed.find_last_not_of(' ');
  const std::string_view number(printed.data() + first, last - first + 1);
  if (!IsJsonNumber(number)) return false;
  out.append(number);
  return true;
}

bool AppendValue(std::string& out, const std::string& text, const std::string&) {
  AppendJsonQuote(out, text);
  return true;
}

bool AppendValue(std::string& out, char c, const std::string&) {
  // A digit becomes a bare number ('7' gives 7); any other character becomes a one-character text
  // ('a' gives "a").
  if (c >= '0' && c <= '9') {
    out.push_back(c);
  } else {
    AppendJsonQuote(out, std::string_view(&c, 1));
  }
  return true;
}

template <class Int>
  requires std::is_integral_v<Int>
bool AppendValue(std::string& out, Int value, const std::string& format) {
  if (format.empty()) {
    out += std::to_string(value);
    return true;
  }
  std::string printed;
  return PrintfInteger(format.c_str(), value, printed) && AppendPrinted(out, std::move(printed));
}

template <class Real>
  requires std::is_floating_point_v<Real>
bool AppendValue(std::string& out, Real value, const std::string& format) {
  // NaN and infinities have no JSON number, so they give null whatever the format.
  if (!std::isfinite(value)) {
    out += "null";
    return true;
  }
  if (format.empty()) {
    AppendShortest(out, value);
    return true;
  }
  std::string printed;
  return PrintfReal(format.c_str(), static_cast<double>(value), printed) && AppendPrinted(out, std::move(printed));
}

void AppendKey(std::string& out, const std::string& key) {
  out += "  ";
  AppendJsonQuote(out, key);
  out += ": ";
}

}  // namespace

int AppendJsonArrayField(std::string& out, const JsonArrayField& field) {
  if (field.key.empty()) return kJsonEmptyKey;
  std::string text;
  // The field is built in `text` and appended only when every value printed, so a failure leaves
  // `out` as it was.
  AppendJsonQuote(text, field.key);
  text += ": [";
  const std::string format = OneValueFormat(field.format);
  const bool ok = std::visit(
      [&](const auto& values) {
        for (std::size_t j = 0; j < values.size(); ++j) {
          // With perRow 3 and five values this gives "1,2,3,\n4,5"; perRow 0 or less keeps one
          // line.
          if (j > 0) text += (field.perRow > 0 && j % static_cast<std::size_t>(field.perRow) == 0) ? ",\n" : ",";
          if (!AppendValue(text, values[j], format)) return false;
        }
        return true;
      },
      field.values);
  if (!ok) return kJsonBadFormat;
  text += ']';
  out += text;
  return 0;
}

int AppendJsonObject(std::string& out, const std::vector<JsonField>& scalars,
                     const std::vector<JsonArrayField>& arrays) {
  out += "{\n";
  std::size_t written = 0;
  int result = 0;
  // Each field is built apart and added only when it is whole; the "," of the field before
  // is added only when another field follows, so a short object is still valid JSON.
  std::string field;
  auto add = [&]() {
    if (written > 0) out += ",\n";
    out += field;
    ++written;
  };
  for (const JsonField& f : scalars) {
    // An empty key or a bad format stops at that field: the fields already added stay and the
    // object is still closed.
    if (f.key.empty()) {
      result = kJsonEmptyKey;
      break;
    }
    field.clear();
    AppendKey(field, f.key);
    const std::string format = OneValueFormat(f.format);
    const bool ok = std::visit([&](const auto& v) { return AppendValue(field, v, format); }, f.value);
    if (!ok) {
      result = kJsonBadFormat;
      break;
    }
    add();
  }
  for (std::size_t a = 0; result == 0 && a < arrays.size(); ++a) {
    // The two blanks indent the array field as AppendKey indents a scalar one.
    field.assign("  ");
    result = AppendJsonArrayField(field, arrays[a]);
    if (result == 0) add();
  }
  // With no field the object is "{\n}\n".
  if (written > 0) out += '\n';
  out += "}\n";
  return result;
}

int WriteJsonObject(std::FILE* file, const std::vector<JsonField>& scalars,
                    const std::vector<JsonArrayField>& arrays) {
  if (!file) return kJsonNoFile;
  std::string text;
  const int result = AppendJsonObject(text, scalars, arrays);
  // A short write returns kJsonNoFile; otherwise the text is written even when `result` holds a
  // fault.
  if (std::fwrite(text.data(), 1, text.size(), file) != text.size()) return kJsonNoFile;
  return result;
}

std::string JsonTableStart(std::string_view key) { return "{ " + JsonQuote(key) + ": ["; }

bool WriteJsonTableStart(std::FILE* file, std::string_view key) {
  if (!file) return false;
  const std::string text = JsonTableStart(key);
  return std::fwrite(text.data(), 1, text.size(), file) == text.size();
}

bool WriteJsonTableEnd(std::FILE* file) {
  return file && std::fwrite(kJsonTableEnd.data(), 1, kJsonTableEnd.size(), file) == kJsonTableEnd.size();
}

}  // namespace common
