/*
 * Converts a table set's JSON into staged text tables or JSON files and moves them into place
 * together. JsonTables supplies each table's JSON, either from the table's own file or from
 * objects found once in a combined file. The Stage functions write through StagedFiles, whose
 * Commit renames every staged file and only then removes the files of absent tables. LoadCombined,
 * when used, must come before Find, and Commit must follow staging, because the destructor removes
 * whatever is still staged.
 */
#include "common/table/json_conversion.h"

#include "common/json/json_combined.h"
#include "common/json/json_to_text.h"
#include "common/text/file_names.h"
#include "common/text/sprintf.h"
#include "platform/files.h"

namespace common {

bool StagedFiles::Write(const std::string& path, std::string_view text) {
  const std::string fresh = path + ".new";
  platform::FilePtr file = platform::OpenFile(fresh, "wb");
  bool written = file && std::fwrite(text.data(), 1, text.size(), file.get()) == text.size();
  // A failed close also fails the write.
  if (file && !platform::CloseFile(file)) written = false;
  // Also a partly written file is removed again.
  Stage(fresh, path);
  return written;
}

void StagedFiles::Stage(std::string staged, std::string final) {
  moves_.emplace_back(std::move(staged), std::move(final));
}

bool StagedFiles::Commit(std::string& message) {
  for (auto& [staged, final] : moves_) {
    if (!platform::RenameFile(staged, final)) {
      message = Sprintf("Cannot rename file <%s> to <%s>\n", staged.c_str(), final.c_str());
      return false;
    }
    // Marks the pair done, so Discard, run after a later failure or by the destructor, skips a
    // file already renamed.
    staged.clear();
  }
  // Removals run only once every rename has succeeded; their results are not checked.
  for (const std::string& path : removals_) platform::RemoveFile(path);
  moves_.clear();
  removals_.clear();
  return true;
}

void StagedFiles::Discard() {
  for (const auto& [staged, final] : moves_)
    if (!staged.empty()) platform::RemoveFile(staged);
  moves_.clear();
  removals_.clear();
}

int JsonTables::LoadCombined(std::string_view combinedName, std::span<const TableDescriptor* const> tables,
                             std::string& message) {
  const std::string path = MakeFileName(dir_, combinedName);
  // The text is kept in the object because objects_ holds views into it.
  if (!platform::ReadWholeFile(path, combinedText_)) {
    message = CannotOpenFileMessage(path) + "\n";
    return -1000;
  }
  std::vector<JsonTable> keys;
  for (const TableDescriptor* table : tables)
    keys.push_back({std::string(table->object), std::string(table->jsonFile), table->requiredInCombined});
  std::vector<std::string_view> objects;
  if (const int rc = FindJsonTables(combinedText_, path, keys, objects, message); rc != 0) return rc;
  objects_.clear();
  for (size_t i = 0; i < tables.size(); ++i) {
    // objects[i] is taken to belong to tables[i]; an empty view means the table is absent, and it
    // is not recorded.
    if (!objects[i].empty()) objects_.emplace_back(tables[i]->object, objects[i]);
  }
  combined_ = true;
  return 0;
}

bool JsonTables::Find(const TableDescriptor& table, std::string& json) const {
  // Without a combined file, each call reads the table's file again.
  if (!combined_) return platform::ReadWholeFile(JsonPath(table), json);
  for (const auto& [object, text] : objects_) {
    if (object == table.object) {
      // Copies the object text; the first entry with the table's object name wins.
      json.assign(text);
      return true;
    }
  }
  return false;
}

bool JsonTables::NotRegular(const TableDescriptor& table) const {
  return !combined_ && platform::IsNonRegularFile(JsonPath(table));
}

std::string JsonTables::JsonPath(const TableDescriptor& table) const {
  std::string dir = dir_;
  return MakeFileName(dir, table.jsonFile);
}

std::string JsonTables::TextPath(const TableDescriptor& table) const {
  std::string dir = dir_;
  return MakeFileName(dir, table.textFile);
}

int StageTextTable(const TableDescriptor& table, const JsonTables& source, std::string_view json, char separator,
                   StagedFiles& staged, std::string& lines, std::string& message) {
  lines.clear();
  // lines is a reused buffer: it is cleared, gets the header lines each ending in a newline, and
  // then the converted rows are appended.
  for (std::string_view line : table.header) {
    lines.append(line);
    lines += '\n';
  }
  const std::string jsonPath = source.JsonPath(table);
  if (const int rc = JsonToTableLines(table, json, jsonPath, separator, lines, message); rc != 0) return rc;
  const std::string textPath = source.TextPath(table);
  if (!staged.Write(textPath, lines)) {
    message = Sprintf("Cannot open file <%s>\n", (textPath + ".new").c_str());
    return table.cannotWrite;
  }
  return 0;
}

int StageTextTables(const JsonTables& source, std::span<const TableDescriptor* const> tables, char separator,
                    StagedFiles& staged, std::string& message) {
  std::string json, lines;
  for (const TableDescriptor* table : tables) {
    if (!source.Find(*table, json)) {
      // An absent optional table has its old text table dropped unless its JSON path is a
      // non-regular file, which stays an error. In combined mode NotRegular is false, so only
      // required tables fail.
      if (!table->required && !source.NotRegular(*table)) {
        staged.RemoveOnCommit(source.TextPath(*table));
        continue;
      }
      message = CannotOpenFileMessage(source.JsonPath(*table)) + "\n";
      return kJsonCannotOpen;
    }
    if (const int rc = StageTextTable(*table, source, json, separator, staged, lines, message); rc != 0) return rc;
  }
  return 0;
}

int StageJsonFiles(const JsonTables& source, std::span<const TableDescriptor* const> tables, StagedFiles& staged,
                   std::string& message) {
  std::string json;
  for (const TableDescriptor* table : tables) {
    const std::string path = source.JsonPath(*table);
    // A table absent from the source loses its JSON file on commit, so an old file is not left
    // beside the new set.
    if (!source.Find(*table, json)) {
      staged.RemoveOnCommit(path);
      continue;
    }
    if (!staged.Write(path, json)) {
      message = Sprintf("Cannot open file <%s>\n", (path + ".new").c_str());
      return -5;
    }
  }
  return 0;
}

int JoinTableJsonFiles(const std::string& dir, std::string_view combinedName,
                       std::span<const TableDescriptor* const> tables, std::string& message) {
  std::vector<JsonTable> objects;
  objects.reserve(tables.size());
  // Builds the same key list as LoadCombined, so joining and splitting use one table order and the
  // same required flags.
  for (const TableDescriptor* table : tables)
    objects.push_back({std::string(table->object), std::string(table->jsonFile), table->requiredInCombined});
  return JoinJsonFiles(dir, combinedName, objects, message);
}

}  // namespace common
