// The JSON twins of the table set: the combined "battplan.json", and JSON input turned into
// the text tables, all or nothing (common/table/json_conversion.h).
#include "battplan/problem/problem.h"
#include "battplan/tables/table_descriptors.h"
#include "common/json/json_to_text.h"
#include "common/table/json_conversion.h"
#include "common/text/file_names.h"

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
  source_ = rc == 0 ? TableSource::kJsonFiles : TableSource::kText;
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
  source_ = rc == 0 ? TableSource::kCombinedJson : TableSource::kText;
  return rc;
}

std::string TProblem::JsonRecordAtFault(const char* step, int code) const {
  if (source_ == TableSource::kText) return {};
  const common::JsonTables files(DataDir());
  const common::TableDescriptor* table = nullptr;
  for (const common::TableDescriptor* t : AllTables(tables_.tableMode)) {
    if (CurrentFile() == files.TextPath(*t)) table = t;
  }
  if (!table) return {};
  std::string dir = DataDir();
  // The record being read: a function table names it by its first row; in the other tables
  // it is the one after those read (counted from 1, as the JSON conversion counts them).
  std::string record;
  const std::string_view name = step;
  if (name == "busesf" || name == "ebusesf" || name == "fcbatteries.txt") {
    if (!recordAtFault_.empty()) record = "record <" + recordAtFault_ + "> of ";
  } else {
    size_t read = 0;
    if (name == "stations") read = Stations().size();
    if (name == "batteries") read = tables_.batteries.size();
    if (name == "buses") read = tables_.buses.size();
    if (name == "routes") read = tables_.routes.size();
    if (name == "trips") read = tables_.trips.size();
    if (name == "fleet") read = tables_.ebuses.size();
    // The checks across a whole table (the day's span of the trips) have no record.
    if (name != "fpower" && name != "check trips" && code != kDayTooLong) record = "record " + std::to_string(read + 1) + " of ";
  }
  if (source_ == TableSource::kJsonFiles)
    return "in " + record + "file <" + common::MakeFileName(dir, table->jsonFile) + ">";
  return "in " + record + "<" + std::string(table->object) + "> of file <" +
         common::MakeFileName(dir, kCombinedJsonName) + ">";
}

}  // namespace battplan
