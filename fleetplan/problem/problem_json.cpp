// The JSON twins of the table set: writing them (one file per table, or the combined
// "problem.json") and turning JSON input back into the text tables that the import reads,
// all or nothing (common/table/json_conversion.h). Tables that are not in the JSON input are
// not picked up from an earlier run: an optional text table without a JSON counterpart is
// removed when the conversion commits.
#include <string>
#include <vector>

#include "common/table/json_conversion.h"
#include "common/table/text_table.h"
#include "common/text/file_names.h"
#include "common/text/sprintf.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/tables/table_descriptors.h"
#include "platform/files.h"

namespace fleetplan {
namespace {

using common::JsonTables;
using common::StagedFiles;
using common::TableDescriptor;

// What a conversion covers: the parameters alone, all tables, or all but the parameters
// (which the problem already holds).
enum class Scope { kParamsOnly, kAllTables, kTablesWithoutParams };

// form_ind of the converted "probl.txt" rows (header lines first); `fallback` when the row
// does not tell.
int FormIndOf(std::string_view lines, char separator, int fallback) {
  size_t at = 0;
  for (std::string_view line : TableOf(Table::kProbl, 1).header) at += line.size() + 1;
  const std::string_view rest = lines.substr(std::min(at, lines.size()));
  const std::string_view row = rest.substr(0, rest.find('\n'));
  ProblemParams p;
  p.form_ind = 1;
  const common::FieldTarget targets[] = {&p.m, &p.ucc, &p.uoc, &p.dtp, &p.form_ind};
  const int rc = common::ParseLine(row, "ifffi", targets, separator);
  return rc == 5 || rc == ~5 ? p.form_ind : fallback;
}

// Converts the tables that the scope covers into staged text tables; an optional table
// that the input does not hold is removed. formInd: the problem's on entry, the converted
// one after.
int StageTextTables(const JsonTables& source, Scope scope, char separator, StagedFiles& staged,
                    int& formInd, std::string& message) {
  std::string json, lines;
  if (scope != Scope::kTablesWithoutParams) {
    const TableDescriptor& table = TableOf(Table::kProbl, formInd);
    if (!source.Find(table, json)) {
      message = common::CannotOpenFileMessage(source.JsonPath(table)) + "\n";
      return common::kJsonCannotOpen;
    }
    if (const int rc = StageTextTable(table, source, json, separator, staged, lines, message); rc != 0)
      return rc;
    formInd = FormIndOf(lines, separator, 1);
  }
  if (scope == Scope::kParamsOnly) return 0;

  for (int t = 0; t < kTableCount; ++t) {
    const Table id = Table(t);
    if (id == Table::kProbl) continue;
    // The drive indicators are read only when they are not computed from distances.
    if (id == Table::kERoutes && formInd != 0) continue;
    const TableDescriptor& table = TableOf(id, formInd);
    if (!source.Find(table, json)) {
      if (!table.required && !source.NotRegular(table)) {
        staged.RemoveOnCommit(source.TextPath(table));
        continue;
      }
      message = common::CannotOpenFileMessage(source.JsonPath(table)) + "\n";
      return common::kJsonCannotOpen;
    }
    if (const int rc = StageTextTable(table, source, json, separator, staged, lines, message); rc != 0)
      return rc;
  }
  return 0;
}

// Converts what the scope covers from "problem.json" and commits the text tables together
// with the JSON files of the objects it holds; JSON files of optional tables that it does
// not hold are removed, so they cannot be taken for input later.
int ConvertCombined(TProblem& problem, Scope scope, char separator, int& formInd,
                    std::string& message, const char*& operation) {
  JsonTables source(problem.DataDir());
  operation = "TProblem::FromJsonOne";
  const auto all = AllTables(1);
  if (const int rc = source.LoadCombined(kCombinedJsonName, all, message); rc != 0) return rc;
  StagedFiles staged;
  if (scope != Scope::kParamsOnly) operation = "TProblem::FromJson";
  int rc = StageTextTables(source, scope, separator, staged, formInd, message);
  if (rc != 0) return rc;
  std::string json;
  for (const TableDescriptor* table : AllTables(formInd)) {
    const std::string path = source.JsonPath(*table);
    if (source.Find(*table, json)) {
      if (!staged.Write(path, json)) {
        message = common::Sprintf("Cannot open file <%s>\n", (path + ".new").c_str());
        return -5;
      }
    } else if (!table->required || table == &TableOf(Table::kERoutes, formInd)) {
      staged.RemoveOnCommit(path);
    }
  }
  if (!staged.Commit(message)) rc = common::kJsonCannotOpen;
  return rc;
}

}  // namespace

int TProblem::ToJsonFiles() {
  const int formInd = tables_.params.form_ind;
  // A writer of an empty optional table writes no file: one from an earlier run must not
  // stand for it.
  for (const TableDescriptor* table : AllTables(formInd)) {
    if (!table->required && table != &TableOf(Table::kProbl, formInd))
      platform::RemoveFile(common::MakeFileName(DataDir(), table->jsonFile));
  }
  std::string message;
  const int rc = WriteData(TableNames::Json(formInd), "w", ',', kJsonForm, false, &message);
  if (rc != 0) {
    if (message.empty()) message = common::Sprintf("Cannot write the JSON tables, code %d", rc);
    FailWith(message, "TProblem::ToJsonFiles");
  }
  return rc;
}

int TProblem::ToJsonOne() {
  if (const int rc = ToJsonFiles(); rc != 0) return rc;
  const int formInd = tables_.params.form_ind;
  std::vector<const TableDescriptor*> tables;
  for (int t = 0; t < kTableCount; ++t) {
    if (Table(t) == Table::kERoutes && formInd != 0) continue;
    tables.push_back(&TableOf(Table(t), formInd));
  }
  std::string message;
  const int rc = common::JoinTableJsonFiles(DataDir(), kCombinedJsonName, tables, message);
  if (rc < 0) {
    FailWith(message, "TProblem::FromJson");
  }
  return rc;
}

int TProblem::FromJsonOne(char separator) {
  std::string message;
  const char* operation = "TProblem::FromJsonOne";
  int formInd = tables_.params.form_ind;
  const int rc = ConvertCombined(*this, Scope::kParamsOnly, separator, formInd, message, operation);
  if (rc != 0) {
    FailWith(message, operation);
    return rc;
  }
  return ImportParamOnly(separator);
}

int TProblem::FromJson(char separator, bool withOne) {
  std::string message;
  int formInd = tables_.params.form_ind;
  StagedFiles staged;
  const JsonTables source(DataDir());
  int rc = StageTextTables(source, withOne ? Scope::kAllTables : Scope::kTablesWithoutParams, separator,
                           staged, formInd, message);
  if (rc == 0 && !staged.Commit(message)) rc = common::kJsonCannotOpen;
  if (rc != 0) {
    staged.Discard();
    FailWith(message, "TProblem::FromJson");
    return rc;
  }
  return withOne ? ImportParamOnly(separator) : 0;
}

int TProblem::FromJsonAll(char separator) {
  std::string message;
  const char* operation = "TProblem::FromJson";
  int formInd = tables_.params.form_ind;
  const int rc = ConvertCombined(*this, Scope::kAllTables, separator, formInd, message, operation);
  if (rc != 0) {
    FailWith(message, operation);
    return rc;
  }
  return ImportParamOnly(separator);
}

}  // namespace fleetplan
