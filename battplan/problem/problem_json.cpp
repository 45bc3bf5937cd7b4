// The JSON twins of the table set: the combined "battplan.json", and JSON input turned into
// the text tables, all or nothing (common/table/json_conversion.h).
#include "battplan/problem/problem.h"
#include "battplan/tables/table_descriptors.h"
#include "common/json/json_to_text.h"
#include "common/table/json_conversion.h"

namespace battplan {

int TProblem::ToJsonOne() {
  // "battplan.json" is written only from a complete set of table files.
  if (const int rc = ToJsonFiles(); rc != 0) return rc;
  std::string message;
  const int rc = common::JoinTableJsonFiles(DataDir(), kCombinedJsonName, AllTables(tables_.tableMode), message);
  if (rc < 0) {
    FailWith(message, "TProblem::FromJson");
  }
  return rc;
}

int TProblem::FromJson(char separator) {
  std::string message;
  const common::JsonTables source(DataDir());
  common::StagedFiles staged;
  int rc = common::StageTextTables(source, AllTables(tables_.tableMode), separator, staged, message);
  if (rc == 0 && !staged.Commit(message)) rc = common::kJsonCannotOpen;
  if (rc != 0) {
    staged.Discard();
    FailWith(message, "TProblem::FromJson");
  }
  return rc;
}

int TProblem::FromJsonOne(char separator) {
  std::string message;
  common::JsonTables source(DataDir());
  const auto tables = AllTables(tables_.tableMode);
  const char* operation = "TProblem::FromJsonOne";
  common::StagedFiles staged;
  int rc = source.LoadCombined(kCombinedJsonName, tables, message);
  if (rc == 0) {
    operation = "TProblem::FromJson";
    rc = common::StageTextTables(source, tables, separator, staged, message);
  }
  if (rc == 0) rc = common::StageJsonFiles(source, tables, staged, message);
  if (rc == 0 && !staged.Commit(message)) rc = common::kJsonCannotOpen;
  if (rc != 0) {
    staged.Discard();
    FailWith(message, operation);
  }
  return rc;
}

}  // namespace battplan
