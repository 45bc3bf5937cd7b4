// The writers of the whole table set: "probl.out", the text tables and their JSON twins.
#include "battplan/problem/problem.h"
#include "battplan/tables/table_descriptors.h"
#include "common/table/station.h"
#include "common/text/file_names.h"
#include "platform/files.h"

namespace battplan {
namespace {

// The writer's lines between elements and after a table of "probl.out".
struct Lines {
  // Text lines printed after each record (`element`) and after a table's last record (`end`), in
  // text form only; a null pointer prints no line.
  const char* element = nullptr;
  const char* end = nullptr;
};

// Builds a table body that writes one record per element of `list`, each filled by `fill`. The
// list and the descriptor are held by reference, so the body must run while both still exist;
// WriteData runs each body at once inside `write`. A negative code from `fill` or from `Write`
// stops the body and is returned.
template <class List, class Fill>
common::TableBody ListBody(const List& list, int form, char separator, const common::TableDescriptor& table,
                           const Lines& lines, Fill fill) {
  return [&list, form, separator, &table, lines, fill](std::FILE* file) {
    // Next is called before each record is written, so whatever the joiner puts out depends on the
    // record's position in the list.
    common::ObjectJoiner joiner(form);
    for (const auto& element : list) {
      common::TableRecord record;
      // `fill` runs before the joiner and the write, so an element that fails to fill puts nothing
      // into the file.
      if (const int rc = fill(*element, record); rc < 0) return rc;
      joiner.Next(file);
      if (const int rc = record.Write(file, table, form, separator); rc < 0) return rc;
      if (form == common::kTextForm && lines.element) std::fprintf(file, "%s\n", lines.element);
    }
    // The end line comes after the loop, so it is printed even for an empty list.
    if (form == common::kTextForm && lines.end) std::fprintf(file, "%s\n", lines.end);
    return 0;
  };
}

}  // namespace

// Writes the tables in a fixed order, from stations to the power grids. Each body is still built,
// but once one table returns a nonzero code the later tables are not written. The result is the
// first nonzero code, or 0.
int TProblem::WriteData(std::string_view extension, std::string_view allIn, const char* mode, char separator,
                        bool separators, int form, std::string* message) {
  // The "%s\n" in ListBody adds a newline after "End of data\n", so each table ends with a blank
  // line.
  const Lines lines = separators ? Lines{"-------", "End of data\n"} : Lines{};
  auto path = [&](Table id) {
    const common::TableDescriptor& table = TableOf(id, tables_.tableMode);
    // A non-empty `allIn` sends every table to that one file and ignores `extension`. Otherwise
    // each table goes to its own file: the text name for ".txt", and the JSON name for any other
    // extension.
    std::string name = allIn.empty() ? std::string(table.textFile) : std::string(allIn);
    if (allIn.empty() && extension != ".txt") name = std::string(table.jsonFile);
    return common::MakeFileName(DataDir(), name);
  };
  int rc = 0;
  auto write = [&](Table id, const common::TableBody& body) {
    // The shared `rc` keeps its first failure, so every later table is skipped.
    if (rc == 0)
      rc = common::WriteTable(path(id), mode, separator, form, true, TableOf(id, tables_.tableMode), body, message);
  };
  auto table = [&](Table id) -> const common::TableDescriptor& { return TableOf(id, tables_.tableMode); };
  write(Table::kStations, ListBody(Stations(), form, separator, table(Table::kStations), lines,
                                   [](const common::TStation& s, common::TableRecord& r) {
                                     s.ToRecord(r);
                                     return 0;
                                   }));
  // Buses, batteries, trips and the fleet form their records with the whole table set `tables_`;
  // stations and routes form theirs alone.
  write(Table::kBuses,
        ListBody(tables_.buses, form, separator, table(Table::kBuses), lines, [&](const TBus& b, auto& r) {
          b.ToRecord(tables_, r);
          return 0;
        }));
  // FunctionsToRecord returns a code, so a negative one stops this table and all the later ones.
  write(Table::kFBatteries, ListBody(tables_.batteries, form, separator, table(Table::kFBatteries), lines,
                                     [](const TBattery& b, auto& r) { return b.FunctionsToRecord(r); }));
  write(Table::kBatteries,
        ListBody(tables_.batteries, form, separator, table(Table::kBatteries), lines, [&](const TBattery& b, auto& r) {
          b.ToRecord(tables_, r);
          return 0;
        }));
  write(Table::kRoutes,
        ListBody(tables_.routes, form, separator, table(Table::kRoutes), lines, [](const TRoute& x, auto& r) {
          x.ToRecord(r);
          return 0;
        }));
  write(Table::kTrips,
        ListBody(tables_.trips, form, separator, table(Table::kTrips), lines, [&](const TTrip& t, auto& r) {
          t.ToRecord(tables_, r);
          return 0;
        }));
  write(Table::kFleet,
        ListBody(tables_.ebuses, form, separator, table(Table::kFleet), lines, [&](const TEBus& e, auto& r) {
          e.ToRecord(tables_, r);
          return 0;
        }));
  write(Table::kFEBuses, ListBody(tables_.ebuses, form, separator, table(Table::kFEBuses), lines,
                                  [](const TEBus& e, auto& r) { return e.FunctionsToRecord(r); }));
  write(Table::kFCBatteries,
        ListBody(tables_.batteries, form, separator, table(Table::kFCBatteries), lines, [](const TBattery& b, auto& r) {
          b.CostFunctionToRecord(r);
          return 0;
        }));
  // The power table is a single record of six arrays: the ends, then the values, of the power,
  // tariff and level grids in that order. No element or end lines are printed for it.
  write(Table::kFPower, [&](std::FILE* file) {
    common::TableRecord record;
    for (const Grid* grid : {&tables_.power, &tables_.tariff, &tables_.levels}) {
      record.AddArray(std::span<const float>(grid->ends));
      record.AddArray(std::span<const float>(grid->values));
    }
    return record.Write(file, table(Table::kFPower), form, separator);
  });
  return rc;
}

// The file is removed first because WriteData opens it with "a" for each table; every table then
// lands after the previous one, and nothing is left from an earlier print.
int TProblem::PrintProblem(const std::string& fileName) {
  platform::RemoveFile(common::MakeFileName(DataDir(), fileName));
  return WriteData(".txt", fileName, "a", ' ', true, common::kTextForm, &ErrorMessage());
}

// Each table goes to its own text file, overwritten, with the caller's separator and no separator
// lines.
int TProblem::ToTextFiles(char separator) {
  return WriteData(".txt", {}, "w", separator, false, common::kTextForm, &ErrorMessage());
}

int TProblem::ToJsonFiles() {
  std::string message;
  // The message is collected locally and handed to FailWith only when a table fails.
  const int rc = WriteData(".json", {}, "w", ',', false, common::kJsonForm, &message);
  if (rc != 0) {
    FailWith(message, "TProblem::ToJsonFiles");
  }
  return rc;
}

}  // namespace battplan
