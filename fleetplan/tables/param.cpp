// "probl.txt" (the problem's parameters): import step and writer.
#include "common/text/file_names.h"
#include "common/json/json_writer.h"
#include "common/text/number_text.h"
#include "common/text/sprintf.h"
#include "common/table/text_table.h"
#include "fleetplan/tables/table_descriptors.h"
#include "common/table/name_checks.h"
#include "fleetplan/problem/problem.h"
#include "common/table/table_writer.h"

namespace fleetplan {

using common::Sprintf;

int TProblem::ImportParam(char separator, std::string* out) {
  common::TableLines file;
  // Optional: without it the parameters keep their values.
  common::TableReadContext context(*this, {}, separator);
  const int rows = context.OpenTable("probl.txt", 1, false, file, out);
  if (rows <= 0) return rows;
  tables_.params.form_ind = 1;

  std::string line;
  int status = 0;
  context.ReadRow(line, status, true, out);
  if (line.empty()) return status;
  ProblemParams read = tables_.params;
  const common::FieldTarget targets[] = {&read.m, &read.ucc, &read.uoc, &read.dtp, &read.form_ind};
  const int parsed = common::ParseLine(line, ScalarTypesOf(Table::kProbl), targets, separator);
  // A short row keeps the trailing parameters.
  if (parsed != 5 && parsed != ~5) {
    context.FormDataError(common::kBadData, parsed, 5, nullptr, nullptr, out);
    return common::kTooMuchData;
  }
  // The budgets bound sums of costs; 0 is a budget the search scores.
  const float budgets[] = {read.ucc, read.uoc};
  if (const int rc = context.CheckNotNegative(budgets, out); rc < 0) return rc;
  // Drive indicators are either computed (1) or read from "eroutes.txt" (0).
  if (read.form_ind != 0 && read.form_ind != 1) {
    return context.FormDataError(common::kOutOfRange, read.form_ind, 1, nullptr, nullptr, out);
  }
  tables_.params = read;
  return 0;
}

int TProblem::ExportParam(char separator, const std::string& fileName, const char* mode, int form,
                          bool header, std::string* message) {
  const std::string path = common::MakeFileName(DataDir(), fileName);
  return common::WriteTable(path, mode, separator, form, header, TableOf(Table::kProbl, 1),
                            [&](std::FILE* file) {
    // Shortest exact numbers instead of six decimals: the row reads back unchanged.
    common::TableRecord record;
    record.Add(tables_.params.m);
    for (float v : {tables_.params.ucc, tables_.params.uoc, tables_.params.dtp}) record.Add(v);
    record.Add(tables_.params.form_ind);
    return record.Write(file, TableOf(Table::kProbl, 1), form, separator);
  }, message);
}

}  // namespace fleetplan
