// The battery problem: construction, the import order and the checks across tables.
#include "battplan/problem/problem.h"

#include <algorithm>
#include <cmath>

#include "common/report/debug_log.h"
#include "common/table/record_reader.h"
#include "common/table/station.h"
#include "common/table/text_table.h"
#include "common/text/line_fields.h"
#include "common/text/quoted_row.h"
#include "common/text/sprintf.h"

namespace battplan {

using common::Sprintf;

// The tables reach the station types through these pointers, which Stations() and FindStation
// dereference, so they are set before any import.
TProblem::TProblem(std::string dataDir) : common::TProblemBase(std::move(dataDir)) {
  tables_.stations = &Stations();
  tables_.stationNames = &StationNames();
}

TProblem::~TProblem() = default;

// Empties every list, grid, period set, restriction and name index; the station types are emptied
// through ClearStations.
void TProblem::Clear() {
  tables_.batteries.clear();
  ClearStations();
  tables_.buses.clear();
  tables_.ebuses.clear();
  tables_.routes.clear();
  tables_.trips.clear();
  tables_.power = tables_.tariff = tables_.levels = Grid{};
  tables_.periods = ChargingPeriods{};
  tables_.restrictions = BatteryRestrictions{};
  for (common::NameIndexes* names :
       {&tables_.batteryNames, &tables_.busNames, &tables_.routeNames, &tables_.tripNames, &tables_.ebusNames})
    names->Clear();
}

namespace {

// The short and full names of a list read, for the look-ups of the later tables.
template <class List>
void IndexNames(const List& list, common::NameIndexes& names) {
  // Rebuilt from scratch; the number added is the list position, so Find returns indexes into the
  // list.
  names.Clear();
  names.shortNames.Reserve(list.size());
  names.fullNames.Reserve(list.size());
  for (size_t i = 0; i < list.size(); ++i) names.Add(list[i]->GetName(), list[i]->GetShortName(), static_cast<int>(i));
}

}  // namespace

int TProblem::Import(const ImportOptions& options) {
  // Stored in the tables so that the element imports, such as TTrip::Import with hour, read them;
  // Clear below does not reset them.
  tables_.row = options.row;
  tables_.hour = options.hour;
  common::DebugPrintf(
      "\n------\nImport parameters: razd=<%c> exp=%d calc=%d row=%d hour=%d\ndir=<%s>\n------\n\n", options.separator,
      options.expressions, options.points, options.row, options.hour, DataDir().c_str());
  Clear();
  ResetErrorState();
  WriteError({});  // a successful import leaves no "errors.out"
  std::string* out = &ErrorMessage();
  const char sep = options.separator;

  int rc = 0;
  const char* failedStep = "";
  recordAtFault_.clear();
  // Each step runs only while rc is still 0, so the first nonzero result skips every later step;
  // only a negative one is logged and named as failedStep.
  auto step = [&](const char* name, auto&& run) {
    if (rc != 0) return;
    rc = run();
    if (rc < 0) common::DebugPrintf("TProblem::Import after %s ret=%d\n", name, rc), failedStep = name;
  };
  // The order matters: each table comes after those whose name indexes it uses, such as buses
  // after batteries, trips after routes and the e-bus functions after the fleet, and the trip
  // check comes after both trips and fleet.
  step("stations", [&] { return ImportStations(sep, out); });
  step("batteries", [&] { return ImportBatteries(sep, out); });
  step("buses", [&] { return ImportBuses(sep, out); });
  step("busesf", [&] { return ImportBatteryFunctions(options, out); });
  step("routes", [&] { return ImportRoutes(sep, out); });
  step("trips", [&] { return ImportTrips(sep, out); });
  step("fleet", [&] { return ImportFleet(sep, out); });
  step("check trips", [&] { return CheckTripUse(out); });
  step("ebusesf", [&] { return ImportEBusFunctions(options, out); });
  // The cost functions are read only when bit value 8 of typ_cr is set.
  if (options.typ_cr & 8) step("fcbatteries.txt", [&] { return ImportCostFunctions(sep, out); });
  step("fpower", [&] { return ImportPower(sep, out); });
  if (rc == 0) {
    // The charging periods are formed only when every step returned 0.
    FormTi();
    FormEBusPeriods();
  }
  if (rc < 0) {
    // The table frame's own messages name the file already.
    if (rc != common::kCannotOpenTable && !out->ends_with("<" + CurrentFile() + ">"))
      common::AppendSprintf(*out, "\nin file <%s>", CurrentFile().c_str());
    // Tables converted from JSON: the record and the file that the user wrote.
    if (const std::string json = JsonRecordAtFault(failedStep, rc); !json.empty()) *out += "\n" + json;
    // On success the empty error written at the start stands.
    WriteError(*out, "TProblem::Import");
  }
  return rc;
}

int TProblem::ImportBatteries(char separator, std::string* out) {
  // The number is the rows per record: 3 for batteries and the fleet, 2 for buses and trips, 1 for
  // routes.
  const int rc = common::ImportNamedRecords(*this, tables_, "batteries.txt", 3, tables_.batteries, separator, out);
  // The names are indexed even after a failure, covering whatever records were read.
  IndexNames(tables_.batteries, tables_.batteryNames);
  return rc;
}

int TProblem::ImportBuses(char separator, std::string* out) {
  const int rc = common::ImportNamedRecords(*this, tables_, "buses.txt", 2, tables_.buses, separator, out);
  IndexNames(tables_.buses, tables_.busNames);
  return rc;
}

int TProblem::ImportRoutes(char separator, std::string* out) {
  const int rc = common::ImportNamedRecords(*this, tables_, "routes.txt", 1, tables_.routes, separator, out);
  IndexNames(tables_.routes, tables_.routeNames);
  return rc;
}

int TProblem::ImportTrips(char separator, std::string* out) {
  const int rc = common::ImportNamedRecords(*this, tables_, "trips.txt", 2, tables_.trips, separator, out);
  IndexNames(tables_.trips, tables_.tripNames);
  if (rc != 0) return rc;
  // All trips lie in one planning day.
  float first = tables_.trips.front()->GetDeparture(), last = tables_.trips.front()->GetArrival();
  for (const auto& trip : tables_.trips) {
    first = std::min(first, trip->GetDeparture());
    last = std::max(last, trip->GetArrival());
  }
  // The span is taken in double with a small tolerance: a first departure of 4.5 and a last
  // arrival of 28.5 span exactly 24 and pass, while 28.6 spans 24.1 and is refused.
  if (static_cast<double>(last) - first > 24.0 + 1e-4) {
    std::string text = Sprintf("The trips take %g h from the first departure to the last arrival, more than 24 h",
                               last - first);
    common::TableReadContext context(*this);
    return context.FormDataError(kDayTooLong, -1, -1, nullptr, &text, out);
  }
  return 0;
}

int TProblem::ImportFleet(char separator, std::string* out) {
  const int rc = common::ImportNamedRecords(*this, tables_, "fleet.txt", 3, tables_.ebuses, separator, out);
  IndexNames(tables_.ebuses, tables_.ebusNames);
  return rc;
}

int TProblem::CheckTripUse(std::string* out) {
  common::TableReadContext context(*this);
  std::vector<int32_t> uses(tables_.trips.size(), 0);
  // Per trip the e-bus that lists it a second time: the row that a message quotes.
  std::vector<int32_t> second(tables_.trips.size(), -1);
  for (size_t e = 0; e < tables_.ebuses.size(); ++e) {
    for (int32_t t : tables_.ebuses[e]->GetTrips()) {
      // The e-bus is recorded when a trip's count reaches exactly 2, so a third listing does not
      // replace it.
      if (++uses[static_cast<size_t>(t)] == 2) second[static_cast<size_t>(t)] = static_cast<int32_t>(e);
    }
  }
  int rc = 0;
  for (size_t t = 0; t < tables_.trips.size(); ++t) {
    // Every trip must be listed exactly once; none, and two or more, both fail.
    if (uses[t] == 1) continue;
    common::DebugPrintf("Error in trip <%s> occurs %d times\n", tables_.trips[t]->GetName().c_str(), uses[t]);
    // Every bad trip is logged, but only the first becomes the error returned.
    if (rc == 0) {
      std::string text = Sprintf("Trip <%s> is listed %d times in set of e-buses, not once",
                                 tables_.trips[t]->GetShortName().c_str(), uses[t]);
      // A trip listed by no e-bus has no row to quote; one listed twice, the trip row of the
      // second e-bus that lists it.
      std::string row;
      int line = 0;
      if (second[t] >= 0) FleetTripRow(second[t], row, line);
      rc = context.FormRowError(kTripUse, text, row, line, out);
    }
  }
  return rc;
}

void TProblem::FleetTripRow(int ebus, std::string& row, int& line) {
  // Read again only for a message: "fleet.txt" has three rows per e-bus, the trips last.
  common::TableLines file;
  common::TableReadContext context(*this);
  // When the file cannot be opened or has no data rows, nothing is quoted.
  if (context.OpenTable("fleet.txt", 3, true, file, nullptr) <= 0) return;
  // Skipping 3 * ebus + 2 data rows reaches that e-bus's third row: for e-bus 1, five rows are
  // skipped and the sixth is read.
  file.Skip(3 * ebus + 2);
  // The line number adds the data row's 1-based number, 3 * ebus + 3, to the context's line
  // counter after opening.
  if (file.Next(row)) line = context.LineCounter() + 3 * ebus + 3;
}

template <class Elem>
int TProblem::ImportFunctionRecords(std::string_view fileName, char separator, std::vector<std::unique_ptr<Elem>>& list,
                                    const common::NameIndex& names, std::string_view setText, std::string* out,
                                    const std::function<int(Elem&, common::TableReadContext&)>& read) {
  common::TableLines file;
  common::TableReadContext context(*this, {}, separator);
  if (const int rc = context.OpenTable(fileName, 0, true, file, out); rc < 0) return rc;
  std::string& line = context.Line();
  // One flag per element, by its list position, set once its record has been read.
  std::vector<uint8_t> received(list.size(), 0);
  std::string name;
  int status = 0;
  // At most list.size() records are read, in any order; each begins with a name row that picks the
  // element.
  for (size_t i = 0; i < list.size(); ++i) {
    context.ReadRow(line, status, true, out);
    if (status == common::kNoLine) {
      // The file ends before every element had its record: name the first one without.
      const auto missing = std::find(received.begin(), received.end(), 0);
      // Some flag is still 0 here, because fewer records than elements have been read.
      const size_t at = static_cast<size_t>(missing - received.begin());
      std::string text =
          Sprintf("No record of <%s> in file <%s>", list[at]->GetShortName().c_str(), CurrentFile().c_str());
      return context.FormRowError(status, text, {}, 0, out);
    }
    // An empty line with any other status ends the import with that status.
    if (line.empty()) return status;
    if (const int rc = context.ParseNameRow(line, separator, name, out); rc != 0) return rc;
    recordAtFault_ = name;  // until the record is read whole
    const int at = names.Find(name);
    if (at < 0) {
      std::string text = "Not found <" + common::QuotedRow(name) + ">";
      text.append(setText);
      return context.FormDataError(kRecordUnknown, -1, -1, nullptr, &text, out);
    }
    // Only a negative result from the callback stops the import.
    if (const int rc = read(*list[static_cast<size_t>(at)], context); rc < 0) return rc;
    // A name given twice reads into the same element twice and leaves another element without its
    // record, which the loop below reports.
    received[static_cast<size_t>(at)] = 1;
    recordAtFault_.clear();
  }
  for (size_t i = 0; i < list.size(); ++i) {
    if (received[i]) continue;
    std::string text = Sprintf("No record of <%s> in file <%s>", list[i]->GetShortName().c_str(), CurrentFile().c_str());
    // The message is formed with no output string and is set into out directly, and kMissingRecord
    // is returned whatever the context gives.
    context.FormDataError(kMissingRecord, -1, -1, nullptr, &text, nullptr);
    if (out) *out = text;
    return kMissingRecord;
  }
  return 0;
}

int TProblem::ImportBatteryFunctions(const ImportOptions& options, std::string* out) {
  return ImportFunctionRecords<TBattery>(
      "fbatteries.txt", options.separator, tables_.batteries, tables_.batteryNames.shortNames, " in set of batteries",
      out, [&](TBattery& battery, common::TableReadContext& context) {
        // The callback reads the rest of the element's record from the same context, using the
        // import's expression and point options.
        return battery.ImportFunctions(context, tables_, options.expressions, options.points, out);
      });
}

int TProblem::ImportEBusFunctions(const ImportOptions& options, std::string* out) {
  return ImportFunctionRecords<TEBus>(
      "febuses.txt", options.separator, tables_.ebuses, tables_.ebusNames.shortNames, " in set of e-buses", out,
      [&](TEBus& ebus, common::TableReadContext& context) {
        return ebus.ImportFunctions(context, tables_, options.expressions, options.points, out);
      });
}

int TProblem::ImportCostFunctions(char separator, std::string* out) {
  return ImportFunctionRecords<TBattery>(
      "fcbatteries.txt", separator, tables_.batteries, tables_.batteryNames.shortNames, " in set of batteries", out,
      [&](TBattery& battery, common::TableReadContext& context) { return battery.ImportCostFunction(context, out); });
}

int TProblem::CheckGrid(const Grid& grid, int row, bool levels, const GridRows& rows, std::string* out) {
  common::TableReadContext context(*this);
  const std::vector<float>& ends = grid.ends;
  for (size_t i = 0; i < ends.size(); ++i) {
    // Ends must rise strictly: equal neighbours are refused as well.
    const bool ascending = i == 0 || ends[i] > ends[i - 1];
    // Power levels may start at 0; the day's end points lie in (0, 24].
    const bool bad = levels ? (ends[i] < 0 || !ascending) : (ends[i] <= 0 || ends[i] > 24.0f || !ascending);
    if (bad) {
      std::string text = levels ? Sprintf("Power levels must be ascending and not negative: <%g> in row %d", ends[i], row)
                                : Sprintf("End points must be ascending in (0,24]: <%g> in row %d", ends[i], row);
      return context.FormRowError(levels ? kBadPowerLevels : kBadGridEnds, text, rows.ends, rows.endsLine, out);
    }
  }
  // ImportPower gives every grid at least one end, so back() is defined; a day grid such as 6 18
  // 24 must close at 24.
  if (!levels && ends.back() != 24.0f) {
    std::string text = Sprintf("The last end point <%g> in row %d is not 24", ends.back(), row);
    return context.FormRowError(kBadGridEnds, text, rows.ends, rows.endsLine, out);
  }
  for (float v : grid.values) {
    if (v < 0) {
      // row is the ends row, so row + 1 names the values row.
      std::string text = Sprintf("Value <%g> in row %d is negative", v, row + 1);
      return context.FormRowError(kNegativeShare, text, rows.values, rows.valuesLine, out);
    }
  }
  return 0;
}

int TProblem::ImportPower(char separator, std::string* out) {
  common::TableLines file;
  common::TableReadContext context(*this, {}, separator);
  // The result is the number of data rows; the three grids take two rows each, so six are needed.
  const int dataRows = context.OpenTable("fpower.txt", 1, true, file, out);
  if (dataRows < 0) return dataRows;
  if (dataRows < 6) {
    std::string text = Sprintf("Number of rows=%d is less than 6 in file <%s>", dataRows, CurrentFile().c_str());
    if (out) *out = text;
    // A short file is reported with the code of a table that cannot be opened, and with its own
    // message.
    return common::kCannotOpenTable;
  }
  struct Pair {
    Grid* grid;
    int base;
  };
  // Each grid's codes lie below its base: the base itself for a missing ends row, base - 1 for a
  // bad value, - 2 for a missing values row, - 3 for a value count that differs, and - 4 for an
  // ends row with no values.
  const Pair pairs[] = {{&tables_.power, kPowerBase}, {&tables_.tariff, kTariffBase}, {&tables_.levels, kLevelsBase}};
  GridRows rows;
  // row numbers the data rows 1 to 6: odd for ends, even for values.
  int row = 1;
  for (const Pair& pair : pairs) {
    int status = 0;
    // rows keeps the last ends and values lines with their line numbers, for CheckGrid to quote.
    std::string& line = rows.ends;
    context.ReadRow(line, status, false, out);
    // The message quotes the row just read (the suffix of the context), once.
    auto fail = [&](int code, const std::string& what) {
      std::string text = Sprintf("Row %d: %s", row, what.c_str());
      return context.FormDataError(code, -1, -1, nullptr, &text, out);
    };
    if (line.empty()) return fail(pair.base, "there is no row");
    rows.endsLine = context.LineCounter();
    const int n = common::CountFields(line, separator);
    if (n <= 0) return fail(pair.base - 4, "there are no values");
    pair.grid->ends.assign(static_cast<size_t>(n), 0.0f);
    pair.grid->values.assign(static_cast<size_t>(n), 0.0f);
    const int first = common::ReadFloatMas(line, n, pair.grid->ends, separator);
    if (first != n) {
      common::DebugPrintf("TProblem::Import Error in fpower tmp1 np=%d n=%d\n", first, n);
      return fail(pair.base - 1, "invalid value");
    }
    ++row;
    std::string& values = rows.values;
    context.ReadRow(values, status, false, out);
    if (values.empty()) return fail(pair.base - 2, "there is no row");
    rows.valuesLine = context.LineCounter();
    // A count that differs gives -1, so it fails the same way as a bad value.
    const int second = common::CountFields(values, separator) == n ? common::ReadFloatMas(values, n, pair.grid->values, separator) : -1;
    if (second != n) {
      common::DebugPrintf("TProblem::Import Error in fpower tmp np=%d n=%d\n", common::CountFields(values, separator), n);
      return fail(pair.base - 3, Sprintf("%d values expected", n));
    }
    // row - 1 is the ends row's number; only the third grid gets the power-level checks.
    if (const int rc = CheckGrid(*pair.grid, row - 1, pair.grid == &tables_.levels, rows, out); rc != 0) return rc;
    ++row;
  }
  return 0;
}

}  // namespace battplan
