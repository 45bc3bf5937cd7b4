#pragma once
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/table/table_descriptor.h"

namespace common {

// JSON input turned into text tables, all or nothing: every file is written beside its
// final place ("<name>.new") and all are renamed into place only by Commit; files that the
// input does not hold are removed by Commit, so a table of an earlier run is never read with
// the new data. Whatever is not committed is removed.
class StagedFiles {
 public:
  StagedFiles() = default;
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;
  ~StagedFiles() { Discard(); }

  // Writes `text` as "<path>.new", to be renamed to `path`. False when it cannot be written.
  bool Write(const std::string& path, std::string_view text);
  // A staged file (already written) and its final place.
  void Stage(std::string staged, std::string final);
  void RemoveOnCommit(std::string path) { removals_.push_back(std::move(path)); }
  // False with "Cannot rename file <%s> to <%s>\n" when a rename fails.
  bool Commit(std::string& message);
  void Discard();

 private:
  std::vector<std::pair<std::string, std::string>> moves_;
  std::vector<std::string> removals_;
};

// The JSON texts of a table set: the tables' own ".json" files in the directory, or the
// objects of one combined file, read once and kept in memory.
class JsonTables {
 public:
  explicit JsonTables(std::string dir) : dir_(std::move(dir)) {}

  // Reads the combined file and finds the objects of the tables (FindJsonTables: -1000,
  // -4, -6 with their messages). Tables are then taken from it, never from their files.
  int LoadCombined(std::string_view combinedName, std::span<const TableDescriptor* const> tables,
                   std::string& message);
  bool Combined() const { return combined_; }

  // The table's JSON text. False when the table is absent: no file, or no object in the
  // combined file.
  bool Find(const TableDescriptor& table, std::string& json) const;
  // True when the table's ".json" file, the source of its table, is there but is not a
  // regular file (a FIFO, a device, a directory): never read, and never taken for absent.
  bool NotRegular(const TableDescriptor& table) const;
  // Path of the table's ".json" file (the name in messages, also for the combined file).
  std::string JsonPath(const TableDescriptor& table) const;
  std::string TextPath(const TableDescriptor& table) const;

 private:
  std::string dir_;
  bool combined_ = false;
  std::string combinedText_;
  std::vector<std::pair<std::string_view, std::string_view>> objects_;  // object name, text
};

// Converts the table's JSON text into its text table, staged with its header lines.
// 0, the converter's code or table.cannotWrite, with the message.
int StageTextTable(const TableDescriptor& table, const JsonTables& source, std::string_view json, char separator,
                   StagedFiles& staged, std::string& lines, std::string& message);

// Converts every table of the set that the source holds into its staged text table. A table
// that the source lacks is an error when it is required ("Cannot open file <%s>\n" with its
// JSON path, kJsonCannotOpen); an optional one's text table is removed on commit, so a table of
// an earlier run is never read with the new data. 0 or the first failure's code.
int StageTextTables(const JsonTables& source, std::span<const TableDescriptor* const> tables, char separator,
                    StagedFiles& staged, std::string& message);

// Stages the JSON file of every table that the (combined) source holds; the file of one it
// lacks is removed on commit. 0, or -5 with "Cannot open file <%s>\n".
int StageJsonFiles(const JsonTables& source, std::span<const TableDescriptor* const> tables, StagedFiles& staged,
                   std::string& message);

// Joins the tables' ".json" files in `dir` into the combined file, one object per table in
// the given order (JoinJsonFiles; a table not required in the combined file may be absent).
// 0 or JoinJsonFiles' negative code with its message.
int JoinTableJsonFiles(const std::string& dir, std::string_view combinedName,
                       std::span<const TableDescriptor* const> tables, std::string& message);

}  // namespace common
