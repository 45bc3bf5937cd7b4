/*
 * Moves tables between one combined JSON file, whose outer object holds each table as a member,
 * and one JSON file per table in the same directory. FindJsonTables scans the combined text once
 * with JsonReader and returns the requested tables' object texts as views into that text.
 * SplitJsonFile reads the combined file, calls FindJsonTables and writes each found object into
 * its table file. JoinJsonFiles goes the other way: it checks that each table file holds exactly
 * one object and concatenates them under quoted keys. Both return 0 on success, or a negative code
 * with a message naming the file.
 */
#include "common/json/json_combined.h"

#include <unordered_map>
#include <vector>

#include "common/json/json_reader.h"
#include "common/json/json_text.h"
#include "common/text/file_names.h"
#include "common/text/sprintf.h"
#include "platform/files.h"

namespace common {
namespace {

std::string PathIn(std::string_view dir, std::string_view name) {
  std::string d(dir);
  return MakeFileName(d, name);
}

// Where a member's value lies in the combined text.
struct Piece {
  // Offsets into the combined text: begin is the value's first non-blank character and end lies
  // just behind its last, so the slice runs from '{' to '}' with no surrounding blanks.
  std::size_t begin = 0;
  std::size_t end = 0;
  // Only looked at for keys a table asks for, so members that no table asks for may be of any
  // kind.
  bool object = false;
};

bool WriteFile(const std::string& path, std::string_view text) {
  platform::FilePtr file = platform::OpenFile(path, "wb");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  // Close runs even when the write fell short, and either failure gives false.
  return platform::CloseFile(file) && written;
}

}  // namespace

int FindJsonTables(std::string_view text, const std::string& path, std::span<const JsonTable> tables,
                   std::vector<std::string_view>& objects, std::string& message) {
  // Every fault sets message, appends the combined file's path and passes the code through
  // unchanged.
  auto fail = [&](int code, std::string what) {
    message = std::move(what);
    AppendSprintf(message, "in file <%s>\n", path.c_str());
    return code;
  };
  // Absent optional tables keep an empty view; a found object is at least "{}", so empty can only
  // mean absent.
  objects.assign(tables.size(), std::string_view());

  // One pass over the outer object: where each member's value lies (the first of a key).
  JsonReader reader(text);
  if (reader.Peek() != '{') return fail(-4, "Cannot find first {\n");
  std::unordered_map<std::string, Piece> members;
  reader.BeginObject();
  std::string key;
  while (reader.NextMember(key)) {
    Piece piece;
    piece.begin = reader.ValueOffset();
    piece.object = reader.Peek() == '{';
    // SkipValue checks each member fully, so a fault in any member, requested or not, fails the
    // whole call.
    if (!reader.SkipValue()) break;
    piece.end = reader.Offset();
    // emplace leaves an existing entry alone, so with a repeated key the first occurrence wins.
    members.emplace(key, piece);
  }
  if (reader.Failed() || !reader.ExpectEnd()) return fail(-4, "Invalid JSON: " + reader.ErrorText() + "\n");

  for (std::size_t i = 0; i < tables.size(); ++i) {
    const auto it = members.find(tables[i].key);
    if (it == members.end()) {
      if (tables[i].required) return fail(-6, Sprintf("Cannot find object <%s>\n", tables[i].key.c_str()));
      continue;
    }
    // A requested key whose value is an array, text or scalar gets the same message as a missing
    // first brace.
    if (!it->second.object) return fail(-4, "Cannot find first {\n");
    objects[i] = text.substr(it->second.begin, it->second.end - it->second.begin);
  }
  return 0;
}

int SplitJsonFile(std::string_view dir, std::string_view combinedName, std::span<const JsonTable> tables,
                  std::string& message) {
  const std::string path = PathIn(dir, combinedName);
  std::string text;
  if (!platform::ReadWholeFile(path, text)) {
    message = CannotOpenFileMessage(path) + "\n";
    return -1000;
  }
  std::vector<std::string_view> objects;
  if (const int rc = FindJsonTables(text, path, tables, objects, message); rc != 0) return rc;
  for (std::size_t i = 0; i < tables.size(); ++i) {
    if (objects[i].empty()) continue;
    const std::string tablePath = PathIn(dir, tables[i].fileName);
    // A failed write of an optional table is ignored, and the loop goes on with the next table.
    if (!WriteFile(tablePath, objects[i]) && tables[i].required) {
      message = Sprintf("Cannot open file <%s>\n", tablePath.c_str());
      AppendSprintf(message, "in file <%s>\n", path.c_str());
      return -5;
    }
  }
  return 0;
}

int JoinJsonFiles(std::string_view dir, std::string_view combinedName, std::span<const JsonTable> tables,
                  std::string& message) {
  const std::string path = PathIn(dir, combinedName);
  // The combined file is created before any table is checked, so a later fault still leaves it
  // rewritten with the tables taken in so far.
  platform::FilePtr file = platform::OpenFile(path, "w");
  if (!file) {
    message = Sprintf("Cannot create file <%s>\n", path.c_str());
    return -1000;
  }
  std::string out = "{\n";
  int result = 0;
  bool any = false;
  const int n = static_cast<int>(tables.size());
  for (int i = 0; i < n; ++i) {
    const JsonTable& table = tables[static_cast<std::size_t>(i)];
    const std::string tablePath = PathIn(dir, table.fileName);
    if (!platform::IsReadWriteFile(tablePath)) {
      if (!table.required) continue;
      message = Sprintf("Cannot find file <%s>\n", tablePath.c_str());
      // Both counts go into the code: with n = 3 tables and table i = 1 missing, the result is -3
      // - 1 - 50 = -54.
      result = -n - i - 50;
      break;
    }
    std::string content;
    if (!platform::ReadWholeFile(tablePath, content)) {
      message = CannotOpenFileMessage(tablePath) + "\n";
      result = -1;
      break;
    }
    // A byte-order mark would stand in the middle of the combined file.
    if (content.starts_with("\xEF\xBB\xBF")) content.erase(0, 3);
    // Only a whole object goes in, so the combined file stays valid JSON.
    JsonReader reader(content);
    if (reader.Peek() != '{') {
      message = Sprintf("Cannot find first {\nin file <%s>\n", tablePath.c_str());
      result = -4;
      break;
    }
    if (!reader.SkipValue() || !reader.ExpectEnd()) {
      message = "Invalid JSON: " + reader.ErrorText() + "\n";
      AppendSprintf(message, "in file <%s>\n", tablePath.c_str());
      result = -4;
      break;
    }
    // The separator goes only between tables actually written, so a skipped optional table leaves
    // no stray comma.
    if (any) out += ",\n";
    any = true;
    out += JsonQuote(table.key);
    out += ": \n";
    out += content;
  }
  out += "\n}\n";
  const bool written = std::fwrite(out.data(), 1, out.size(), file.get()) == out.size();
  if (!platform::CloseFile(file) || !written) {
    // A write or close failure sets its own code and message only when no table fault came first,
    // so the earlier message is kept.
    if (result == 0) {
      message = Sprintf("Cannot write file <%s>\n", path.c_str());
      result = -1000;
    }
  }
  return result;
}

}  // namespace common
