// Restrictions of an imported problem before a solve: a battery selection, one battery for
// one e-bus, per-e-bus battery lists from "modfleet.txt", and a discharge function replaced
// by one through the points of a file.
#include <algorithm>

#include "battplan/model/point_table.h"
#include "battplan/problem/problem.h"
#include "common/table/table_lines.h"
#include "common/text/file_names.h"
#include "common/text/line_fields.h"
#include "common/text/sprintf.h"
#include "platform/files.h"

namespace battplan {

using common::Sprintf;

namespace {

int Fail(std::string* message, std::string text, int code) {
  if (message) *message = std::move(text);
  return code;
}

}  // namespace

// Returns -1 with the old selection kept when there are no batteries; otherwise the selection is
// cleared first and set only when every name resolves, so a refused or empty list (-2) leaves no
// selection at all.
int TProblem::SelectBatteries(std::string_view list, char separator, std::string* message) {
  if (tables_.batteries.empty()) return Fail(message, "There are no batteries\n", -1);
  tables_.restrictions.selection.clear();
  const int n = common::CountFields(list, separator);
  if (n < 1) return Fail(message, "The list of batteries is empty\n", -2);
  std::vector<int32_t> positions;
  common::TableReadContext context(*this, {}, separator);
  // A message quotes the list, never a line of the tables read last.
  context.SetRowOutsideFile(list, "of setting <batteries>");
  // Each of the n fields is turned into a battery index, with the battery table's short names used
  // for matching.
  const int rc = context.NamesToPositions(list, tables_.batteries, tables_.batteryNames.shortNames, n, separator, positions,
                                          " in set of batteries", false, message);
  if (rc == 0) tables_.restrictions.selection = std::move(positions);
  return rc;
}

// The found index stays in the restrictions and is what SelectBattery checks against; -30 names an
// unknown e-bus.
int TProblem::SelectEBus(std::string_view name, std::string* message) {
  if (tables_.ebuses.empty()) return Fail(message, "There are no e-buses\n", -1);
  const int at = tables_.FindEBus(name);
  if (at < 0) return Fail(message, Sprintf("Not found e-bus <%.*s>\n", static_cast<int>(name.size()), name.data()), -30);
  tables_.restrictions.selectedEBus = at;
  return 0;
}

// Needs SelectEBus to have run first. The checks run in order: battery known (-31), in the e-bus's
// list (-33), marked feasible (-32), inside a non-empty selection (-34). selectedBattery is
// already set when the last three refuse.
int TProblem::SelectBattery(std::string_view name, std::string* message) {
  BatteryRestrictions& restrictions = tables_.restrictions;
  if (tables_.batteries.empty() || restrictions.selectedEBus < 0)
    return Fail(message, "There is no battery or no selected e-bus\n", -1);
  const std::string battery(name);
  const int at = tables_.FindBattery(name);
  if (at < 0) return Fail(message, Sprintf("Not found battery <%s>\n", battery.c_str()), -31);
  restrictions.selectedBattery = at;
  const TEBus& ebus = *tables_.ebuses[static_cast<size_t>(restrictions.selectedEBus)];
  // The battery map gives the battery's position in this e-bus's own list, or a negative value
  // when it is not listed there.
  const int position = ebus.GetBatteryMap()[static_cast<size_t>(at)];
  if (position < 0) {
    return Fail(message,
                Sprintf("Not found battery <%s> for e-bus <%s>\n", battery.c_str(), ebus.GetShortName().c_str()), -33);
  }
  if (ebus.Marks()[static_cast<size_t>(position)] != 1) {
    return Fail(message,
                Sprintf("Not feasible battery <%s> for e-bus <%s>\n", battery.c_str(), ebus.GetShortName().c_str()),
                -32);
  }
  const std::vector<int32_t>& selection = restrictions.selection;
  if (!selection.empty() && std::find(selection.begin(), selection.end(), at) == selection.end())
    return Fail(message, Sprintf("Not feasible battery <%s>\n", battery.c_str()), -34);
  return 0;
}

// Reads "modfleet.txt" as pairs of rows: an e-bus name, then its list of batteries.
int TProblem::ImportModFleet(char separator, std::string* message) {
  if (tables_.batteries.empty() || tables_.ebuses.empty()) return Fail(message, "There are no batteries or no e-buses\n", -1);
  common::TableReadContext context(*this, {}, separator);
  const std::string path = context.SetFileName("modfleet.txt");
  common::TableLines file;
  int comments = 0;
  const bool loaded = file.Load(path);
  if (!loaded && platform::IsNonRegularFile(path)) return Fail(message, common::CannotOpenFileMessage(path), -44);
  const int rows = loaded ? file.CountRows(comments) : 0;
  // A file that is missing but not a special file loads no rows and is refused here too. Example:
  // 5 rows with 1 comment give 4 data rows, so 2 records; 4 rows with 1 comment leave 3 and are
  // refused.
  if (rows == comments || (rows - comments) % 2 != 0)
    return Fail(message, Sprintf("Invalid data in file <%s>", path.c_str()), -44);
  file.Skip(comments);
  context.SetRows(file);
  context.SetLineCounter(comments);
  // All e-buses start unmodified. A record marks its e-bus only after its list is applied, so a
  // failure keeps the changes of earlier records.
  tables_.restrictions.modified.assign(tables_.ebuses.size(), 0);
  std::string line;
  for (int record = 0; record < (rows - comments) / 2; ++record) {
    int status = 0;
    context.ReadRow(line, status, true, message);
    // When ReadRow fails, the line comes back empty and status holds the code.
    if (line.empty()) return status;
    const std::string name(common::TrimLineEnd(line));
    const int at = tables_.FindEBus(name);
    if (at < 0) return Fail(message, Sprintf("Not found e-bus <%s>\n", name.c_str()), -41);
    TEBus& ebus = *tables_.ebuses[static_cast<size_t>(at)];
    context.ReadRow(line, status, true, message);
    if (line.empty()) return status;
    std::vector<int32_t> listed;
    const int n = common::CountFields(line, separator);
    if (const int rc = context.NamesToPositions(line, tables_.batteries, tables_.batteryNames.shortNames, n, separator, listed,
                                                " in set of batteries", false, message);
        rc != 0)
      return rc;
    std::vector<int32_t>& marks = ebus.Marks();
    // The marks are zeroed and then only the listed positions get their old mark back. A listed
    // battery that was not feasible before stays infeasible, and every unlisted one is dropped.
    const std::vector<int32_t> before = marks;
    std::fill(marks.begin(), marks.end(), 0);
    int rc = 0;
    for (int32_t b : listed) {
      const int position = ebus.GetBatteryMap()[static_cast<size_t>(b)];
      // Only the first unknown pairing sets the code (-43); the rest of the list is still applied
      // before the return.
      if (position < 0) {
        if (rc == 0) {
          rc = Fail(
              message,
              Sprintf("Not feasible battery <%s> for e-bus <%s>",
                      tables_.batteries[static_cast<size_t>(b)]->GetShortName().c_str(), ebus.GetShortName().c_str()),
              -43);
        }
        continue;
      }
      marks[static_cast<size_t>(position)] = before[static_cast<size_t>(position)];
    }
    // At least one listed battery must remain with mark 1, or the record fails with -45.
    if (rc == 0 && std::find(marks.begin(), marks.end(), 1) == marks.end())
      rc = Fail(message, Sprintf("No feasible batteries for e-bus <%s>", ebus.GetShortName().c_str()), -45);
    if (rc != 0) return rc;
    tables_.restrictions.modified[static_cast<size_t>(at)] = 1;
  }
  return 0;
}

// False only when the point file cannot be read. Every other case returns true, even when nothing
// is replaced.
bool TProblem::SetEBusFunction(bool replace, const std::string& path, int ebus, int slot, char separator) {
  constexpr size_t kMaxPoints = 25;
  PointTable points;
  if (!ReadPointTable(path, kMaxPoints, separator, points)) return false;
  // At least two points are needed to form one piece.
  if (!replace || ebus < 0 || ebus >= tables_.EBusCount() || points.x.size() < 2) return true;
  // Piece i runs between the break points i and i + 1 on segment i.
  const std::span<const float> x(points.x);
  // For example, points at x = 0, 5, 10 give starts {0, 5} and ends {5, 10}, so the first piece
  // spans [0, 5] with slope 0 and the second spans [5, 10] with slope 1.
  auto function = std::make_unique<TLinearPieceWiseFunction>(x.first(x.size() - 1), x.subspan(1), points.slopes,
                                                             points.intercepts);
  // An invalid function is discarded, and the slot keeps its old one.
  if (function->Valid()) tables_.ebuses[static_cast<size_t>(ebus)]->SetFunction(slot, std::move(function));
  return true;
}

}  // namespace battplan
