// "probl.txt" (the problem's parameters) and the station-type writer.
#include "common/text/file_names.h"
#include "common/json/json_writer.h"
#include "common/text/number_text.h"
#include "common/text/sprintf.h"
#include "common/table/station.h"
#include "common/table/text_table.h"
#include "fleetplan/json_twins.h"
#include "fleetplan/name_checks.h"
#include "fleetplan/problem.h"
#include "fleetplan/table_writer.h"

namespace fleetplan {

using common::Sprintf;

int TProblem::ImportParam(char separator, std::string* out) {
  const std::string path = SetFileName("probl.txt");
  int comments = 0;
  const int rows = common::CountRows(path, &comments);
  // A file holding only comment rows, or no rows, returns here before form_ind is touched, so
  // every parameter keeps its current value.
  if (rows - comments <= 0) return 0;  // optional: the parameters keep their values
  platform::FilePtr file = platform::OpenFile(path, "r");
  if (!file) {
    if (out) *out = Sprintf("Cannot open file <%s>", path.c_str());
    return common::kCannotOpenTable;
  }
  // The comment rows counted by CountRows are skipped, and the line counter continues from them.
  common::SkipLines(file.get(), comments);
  SetLineCounter(comments);
  params_.form_ind = 1;

  std::string line;
  int status = 0;
  ReadRow(file.get(), line, status, true, out);
  if (line.empty()) return status;
  ProblemParams read = params_;
  // The order matches the format "ifffi": m is read as an int, ucc, uoc and dtp as floats, and
  // form_ind as an int.
  const common::FieldTarget targets[] = {&read.m, &read.ucc, &read.uoc, &read.dtp, &read.form_ind};
  // Only a count of 5 or its complement ~5 (which is -6) passes; any other count is reported
  // through FormDataError.
  const int parsed = common::ParseLine(line, "ifffi", targets, separator);
  // A short row keeps the trailing parameters.
  if (parsed != 5 && parsed != ~5) {
    FormDataError(common::kBadData, parsed, 5, nullptr, nullptr, out);
    return common::kTooMuchData;
  }
  // The budgets bound sums of costs; 0 is a budget the search scores.
  const float budgets[] = {read.ucc, read.uoc};
  // A negative code from CheckNotNegative is returned unchanged, and the parsed copy is dropped.
  if (const int rc = CheckNotNegative(*this, budgets, out); rc < 0) return rc;
  // Drive indicators are either computed (1) or read from "eroutes.txt" (0).
  if (read.form_ind != 0 && read.form_ind != 1) {
    return FormDataError(common::kOutOfRange, read.form_ind, 1, nullptr, nullptr, out);
  }
  // All checks have passed, so the five values replace the stored parameters together.
  params_ = read;
  return 0;
}

// A form of 0 writes one text row in the same field order that ImportParam parses. Any other form
// writes a JSON object with the same five keys.
int TProblem::ExportParam(char separator, const std::string& fileName, const char* mode, int form,
                          bool header, std::string* message) {
  TableFormat format;
  format.headers = TwinOf(Table::kProbl, 1).header;
  // These names and type letters match the text row's fields and their "ifffi" types one for one.
  format.jsonFields.scalars = {{"m", 'i'}, {"ucc", 'f'}, {"uoc", 'f'}, {"dtp", 'f'}, {"form_ind", 'i'}};
  format.openError = kParamCannotWrite;
  const std::string path = common::MakeFileName(DataDir(), fileName);
  return WriteTable(path, mode, separator, form, header, format, [&](std::FILE* file) {
    if (form != 0) {
      return common::WriteJsonObject(file, {{"m", params_.m},
                                            {"ucc", params_.ucc},
                                            {"uoc", params_.uoc},
                                            {"dtp", params_.dtp},
                                            {"form_ind", params_.form_ind}});
    }
    // Shortest exact numbers instead of six decimals: the row reads back unchanged.
    std::fprintf(file, "%d%c%s%c%s%c%s%c%d\n", params_.m, separator,
                 common::ShortestText(params_.ucc).c_str(), separator,
                 common::ShortestText(params_.uoc).c_str(), separator,
                 common::ShortestText(params_.dtp).c_str(), separator, params_.form_ind);
    return 0;
  }, message);
}

// Writes the station types as a list table under the JSON key "C". Each station writes its own
// entry through ToJson, which is told by form whether to write JSON or text.
int TProblem::ExportStations(char separator, const std::string& fileName, const char* mode,
                             int form, bool header, std::string* message) {
  TableFormat format;
  format.headers = TwinOf(Table::kStations, 1).header;
  format.jsonKey = "C";
  format.jsonFields.scalars = {
      {"fn_c", 's'}, {"sn_c", 's'}, {"po_c", 'f'}, {"cc_cap_c", 'f'}, {"cc_ope_c", 'f'}};
  format.openError = kStationsCannotWrite;
  return WriteListTable(common::MakeFileName(DataDir(), fileName), mode, separator, form, header, format,
                        Stations(), [&](std::FILE* file, const auto& station) {
                          return station.ToJson(file, separator, form != 0);
                        }, message);
}

}  // namespace fleetplan
