// The JSON twins of the table set: writing them (one file per table, or the combined
// "problem.json") and turning JSON input back into the text tables that the import reads.
//
// A conversion never leaves a half-converted table set behind: every text table is written
// beside the old one ("<name>.new") and all are renamed into place only when every table
// converted. Tables that are not in the JSON input are not picked up from an earlier run:
// an optional text table without a JSON counterpart is removed when the conversion commits.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "common/text/file_names.h"
#include "common/json/json_combined.h"
#include "common/text/sprintf.h"
#include "common/table/text_table.h"
#include "fleetplan/json_twins.h"
#include "fleetplan/problem.h"
#include "platform/files.h"

namespace fleetplan {
namespace {

constexpr std::string_view kNewSuffix = ".new";
constexpr std::string_view kSplitSuffix = ".split";
// The routes object of "problem.json" is split before its "probl" object tells whether it
// belongs to "routes.json" or "routesi.json".
constexpr std::string_view kRoutesSplitName = "problem_routes.json.split";

// What a conversion covers: the parameters alone, all tables, or all but the parameters
// (which the problem already holds).
enum class Scope { kParamsOnly, kAllTables, kTablesWithoutParams };

// Files written beside their final place, renamed into it only by Commit; stale files
// removed by Commit. Whatever is not committed is removed.
class StagedFiles {
 public:
  StagedFiles() = default;
  StagedFiles(const StagedFiles&) = delete;
  StagedFiles& operator=(const StagedFiles&) = delete;
  ~StagedFiles() { Discard(); }

  void Stage(std::string staged, std::string final) {
    moves_.emplace_back(std::move(staged), std::move(final));
  }
  void RemoveOnCommit(std::string path) { removals_.push_back(std::move(path)); }

  bool Commit(std::string& message) {
    for (auto& [staged, final] : moves_) {
      if (!platform::RenameFile(staged, final)) {
        message =
            common::Sprintf("Cannot rename file <%s> to <%s>\n", staged.c_str(), final.c_str());
        return false;
      }
      staged.clear();
    }
    for (const std::string& path : removals_) platform::RemoveFile(path);
    moves_.clear();
    removals_.clear();
    return true;
  }

  void Discard() {
    for (const auto& [staged, final] : moves_)
      if (!staged.empty()) platform::RemoveFile(staged);
    moves_.clear();
    removals_.clear();
  }

 private:
  std::vector<std::pair<std::string, std::string>> moves_;
  std::vector<std::string> removals_;
};

std::string PathIn(TProblem& problem, std::string_view name) {
  return common::MakeFileName(problem.DataDir(), name);
}

// form_ind of the converted "probl.txt" row; `fallback` when the row does not tell.
int FormIndOf(std::string_view lines, char separator, int fallback) {
  const std::string_view row = lines.substr(0, lines.find('\n'));
  ProblemParams p;
  p.form_ind = 1;
  const common::FieldTarget targets[] = {&p.m, &p.ucc, &p.uoc, &p.dtp, &p.form_ind};
  const int rc = common::ParseLine(row, "ifffi", targets, separator);
  return rc == 5 || rc == ~5 ? p.form_ind : fallback;
}

// Converts the JSON twins at the paths that `sourceOf` gives into staged text tables; an
// optional table without its file is not in the input. formInd: the problem's on entry,
// the converted one after.
int StageTextTables(TProblem& problem, Scope scope,
                    const std::function<std::string(const JsonTwin&)>& sourceOf, char separator,
                    StagedFiles& staged, int& formInd, std::string& message) {
  auto stage = [&](const JsonTwin& twin, std::string_view lines) {
    const std::string final = PathIn(problem, twin.textFile);
    const std::string fresh = final + std::string(kNewSuffix);
    const int rc = WriteTextTable(twin, fresh, "w", true, lines, message);
    // Also a partly written file is removed again.
    staged.Stage(fresh, final);
    return rc;
  };

  std::string lines;
  if (scope != Scope::kTablesWithoutParams) {
    const JsonTwin& twin = TwinOf(Table::kProbl, formInd);
    if (const int rc = JsonTwinToLines(twin, sourceOf(twin), separator, lines, message); rc != 0)
      return rc;
    formInd = FormIndOf(lines, separator, 1);
    if (const int rc = stage(twin, lines); rc != 0) return rc;
  }
  if (scope == Scope::kParamsOnly) return 0;

  for (int t = 0; t < kTableCount; ++t) {
    const Table table = Table(t);
    if (table == Table::kProbl) continue;
    // The drive indicators are read only when they are not computed from distances.
    if (table == Table::kERoutes && formInd != 0) continue;
    const JsonTwin& twin = TwinOf(table, formInd);
    const std::string source = sourceOf(twin);
    if (twin.optional && !platform::FileExists(source)) {
      staged.RemoveOnCommit(PathIn(problem, twin.textFile));
      continue;
    }
    lines.clear();
    if (const int rc = JsonTwinToLines(twin, source, separator, lines, message); rc != 0) return rc;
    if (const int rc = stage(twin, lines); rc != 0) return rc;
  }
  return 0;
}

// The tables of "problem.json" and the files they are split into (temporary names).
std::vector<common::JsonTable> SplitTables() {
  std::vector<common::JsonTable> tables;
  for (const JsonTwin* twin : AllTwins(1)) {
    std::string file = twin->table == Table::kRoutes
                           ? std::string(kRoutesSplitName)
                           : std::string(twin->jsonFile) + std::string(kSplitSuffix);
    tables.push_back({std::string(twin->object), std::move(file), twin->requiredInCombined});
  }
  return tables;
}

void RemoveFiles(TProblem& problem, const std::vector<common::JsonTable>& tables) {
  for (const common::JsonTable& table : tables)
    platform::RemoveFile(PathIn(problem, table.fileName));
}

// Splits "problem.json", converts what the scope covers and commits the text tables with
// the JSON files split from the combined file; JSON files of optional tables that it does
// not hold are removed, so they cannot be taken for input later.
int ConvertCombined(TProblem& problem, Scope scope, char separator, int& formInd,
                    std::string& message, const char*& operation) {
  const std::vector<common::JsonTable> tables = SplitTables();
  RemoveFiles(problem, tables);
  operation = "TProblem::FromJsonOne";
  int rc = common::SplitJsonFile(problem.DataDir(), kCombinedJsonName, tables, message);
  if (rc != 0) {
    RemoveFiles(problem, tables);
    return rc;
  }
  auto splitOf = [&](const JsonTwin& twin) {
    return PathIn(problem, tables[static_cast<size_t>(twin.table)].fileName);
  };
  StagedFiles staged;
  if (scope != Scope::kParamsOnly) operation = "TProblem::FromJson";
  rc = StageTextTables(problem, scope, splitOf, separator, staged, formInd, message);
  if (rc == 0) {
    for (const JsonTwin* twin : AllTwins(formInd)) {
      const std::string split = splitOf(*twin);
      const std::string final = PathIn(problem, twin->jsonFile);
      if (platform::FileExists(split))
        staged.Stage(split, final);
      else if (twin->optional || twin->table == Table::kERoutes)
        staged.RemoveOnCommit(final);
    }
    if (!staged.Commit(message)) rc = common::kJsonCannotOpen;
  }
  staged.Discard();
  RemoveFiles(problem, tables);
  return rc;
}

}  // namespace

int TProblem::ToJsonFiles() {
  const int formInd = params_.form_ind;
  // A writer of an empty optional table writes no file: one from an earlier run must not
  // stand for it.
  for (const JsonTwin* twin : AllTwins(formInd)) {
    if (twin->optional && twin->table != Table::kProbl)
      platform::RemoveFile(PathIn(*this, twin->jsonFile));
  }
  std::string message;
  const int rc = WriteData(TableNames::Json(formInd), "w", ',', kJsonForm, false, &message);
  if (rc != 0) {
    if (message.empty()) message = common::Sprintf("Cannot write the JSON tables, code %d", rc);
    ErrorMessage() = message;
    WriteError(message, "TProblem::ToJsonFiles");
  }
  return rc;
}

int TProblem::ToJsonOne() {
  if (const int rc = ToJsonFiles(); rc != 0) return rc;
  const int formInd = params_.form_ind;
  std::vector<common::JsonTable> tables;
  for (const JsonTwin* twin : AllTwins(formInd)) {
    if (twin->table == Table::kERoutes && formInd != 0) continue;
    tables.push_back(
        {std::string(twin->object), std::string(twin->jsonFile), twin->requiredInCombined});
  }
  std::string message;
  const int rc = common::JoinJsonFiles(DataDir(), kCombinedJsonName, tables, message);
  if (rc < 0) {
    ErrorMessage() = message;
    WriteError(message, "TProblem::FromJson");
  }
  return rc;
}

int TProblem::FromJsonOne(char separator) {
  std::string message;
  const char* operation = "TProblem::FromJsonOne";
  int formInd = params_.form_ind;
  const int rc = ConvertCombined(*this, Scope::kParamsOnly, separator, formInd, message, operation);
  if (rc != 0) {
    ErrorMessage() = message;
    WriteError(message, operation);
    return rc;
  }
  return ImportParamOnly(separator);
}

int TProblem::FromJson(char separator, bool withOne) {
  std::string message;
  int formInd = params_.form_ind;
  StagedFiles staged;
  auto fileOf = [&](const JsonTwin& twin) { return PathIn(*this, twin.jsonFile); };
  int rc = StageTextTables(*this, withOne ? Scope::kAllTables : Scope::kTablesWithoutParams, fileOf,
                           separator, staged, formInd, message);
  if (rc == 0 && !staged.Commit(message)) rc = common::kJsonCannotOpen;
  if (rc != 0) {
    staged.Discard();
    ErrorMessage() = message;
    WriteError(message, "TProblem::FromJson");
    return rc;
  }
  return withOne ? ImportParamOnly(separator) : 0;
}

int TProblem::FromJsonAll(char separator) {
  std::string message;
  const char* operation = "TProblem::FromJson";
  int formInd = params_.form_ind;
  const int rc = ConvertCombined(*this, Scope::kAllTables, separator, formInd, message, operation);
  if (rc != 0) {
    ErrorMessage() = message;
    WriteError(message, operation);
    return rc;
  }
  return ImportParamOnly(separator);
}

}  // namespace fleetplan
