// The route tables: the routes ("routes.txt", "routesi.txt"), their drive indicators
// ("eroutes.txt"), old charging stations ("croutes.txt") and repeated routes
// ("kroutes.txt"): import steps and writers.
#include <algorithm>

#include "common/text/quoted_row.h"
#include "common/text/sprintf.h"
#include "common/table/text_table.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/model/route.h"
#include "common/text/file_names.h"
#include "common/json/json_writer.h"
#include "fleetplan/tables/table_descriptors.h"
#include "common/table/table_writer.h"
#include "platform/files.h"

namespace fleetplan {

using common::Sprintf;

namespace {

// Reads a row holding one route short name; the route's position, or a negative code with
// its message (-1 .. -8 for the row itself, notFound for an unknown route).
int ReadRouteName(common::TableReadContext& context, const TProblem& problem, std::string& line,
                  char separator, bool endIsError, int notFound, std::string* out, std::string& name) {
  // endIsError is passed on to ReadRow. It is true when the caller expects a fixed number of
  // records, and false when the table may simply end.
  int status = 0;
  context.ReadRow(line, status, endIsError, out);
  // An empty row with a non-negative status becomes kNoLine, so callers that loop to the end of
  // the table see a single end code. Negative statuses pass through unchanged.
  if (line.empty()) return status < 0 ? status : common::kNoLine;
  if (const int rc = context.ParseNameRow(line, separator, name, out); rc < 0) return rc;
  // Route positions in routeNames equal indexes in tables_.routes, because ImportRoutes adds each
  // name with its loop index.
  const int position = problem.Tables().routeNames.shortNames.Find(name);
  if (position < 0) {
    std::string text = "Not found <" + common::QuotedRow(name) + "> in set of routes";
    return context.FormDataError(notFound, -1, -1, nullptr, &text, out);
  }
  return position;
}

// An optional table is converted only when its twin is there.
bool TwinMissing(const std::string& path, int form) {
  // True only in the JSON-to-text form when the JSON twin of path does not exist. In every other
  // form it is false, and the writers decide by their own data.
  return form == kJsonToTextForm && !platform::FileExists(common::JsonTwinPath(path));
}

}  // namespace

int TProblem::ImportRoutes(char separator, std::string* out) {
  ClearRoutes();
  const bool distances = tables_.params.form_ind == 1;
  common::TableLines file;
  const common::TableDescriptor& table = TableOf(Table::kRoutes, distances ? 1 : 0);
  common::TableReadContext context(*this, {}, separator);
  const int count = context.OpenTable(table.textFile, table.rowsPerRecord, true, file, out);
  if (count < 0) return count;
  tables_.routes.reserve(static_cast<size_t>(count));
  tables_.routeNames.shortNames.Reserve(static_cast<size_t>(count));
  tables_.routeNames.fullNames.Reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) {
    auto route = std::make_unique<TRoute>();
    route->SetNum(i);
    const int rc = route->Import(context, tables_, i, out, tables_.routeNames);
    if (rc < 0) return rc;
    // largestStopCount keeps the most stops seen on any route read so far.
    tables_.largestStopCount = std::max(tables_.largestStopCount, static_cast<int32_t>(route->GetStopCount()));
    tables_.routes.push_back(std::move(route));
    tables_.routeNames.Add(tables_.routes.back()->GetName(), tables_.routes.back()->GetShortName(), i);
  }
  // Called only once every route is in the list; the first-vehicle capacities are then set route
  // by route.
  FormRouteOrder();
  for (auto& route : tables_.routes) route->SetFirstVehicleCapacity(FirstConvCapacity(*route));
  return 0;
}

// Reads exactly one record per route, each starting with a route short name. Because endIsError is
// true, a file that ends early is an error. Repeats are rejected, so a completed loop covers every
// route once.
int TProblem::ImportERoutes(char separator, std::string* out) {
  common::TableLines file;
  common::TableReadContext context(*this, {}, separator);
  const int rows = context.OpenTable("eroutes.txt", 1, true, file, out);
  if (rows < 0) return rows;
  // One flag per route position, set when that route's record has been read.
  std::vector<uint8_t> read(tables_.routes.size(), 0);
  std::string& line = context.Line();
  std::string name;
  for (size_t r = 0; r < tables_.routes.size(); ++r) {
    const int position =
        ReadRouteName(context, *this, line, separator, true, kRouteNotFound, out, name);
    if (position < 0) return position;
    // A second record would leave another route without indicators.
    if (read[static_cast<size_t>(position)]) {
      std::string text = "Duplicate data for route <" + common::QuotedRow(name) + ">";
      return context.FormDataError(kERoutesDuplicate, -1, -1, nullptr, &text, out);
    }
    read[static_cast<size_t>(position)] = 1;
    const int rc = tables_.routes[static_cast<size_t>(position)]->ImportERoute(context, tables_, out);
    if (rc < 0) return rc;
  }
  return 0;
}

// croutes.txt is optional, and its records run until the table ends, in any number. A missing file
// reads zero rows and skips the loop, but the check on old e-buses below still applies.
int TProblem::ImportRoutesStations(char separator, std::string* out) {
  std::vector<uint8_t> read(tables_.routes.size(), 0);
  common::TableLines file;
  common::TableReadContext context(*this, {}, separator);
  const int rows = context.OpenTable("croutes.txt", 0, false, file, out);
  if (rows < 0) return rows;
  if (rows > 0) {
    std::string& line = context.Line();
    std::string name;
    for (;;) {
      // Records run to the end of the table.
      const int position =
          ReadRouteName(context, *this, line, separator, false, kRouteNotFound, out, name);
      // kNoLine and kEmptyLine end the records normally; any other negative code is an error and
      // is returned.
      if (position == common::kNoLine || position == common::kEmptyLine) break;
      if (position < 0) return position;
      if (read[static_cast<size_t>(position)]) {
        std::string text = "Duplicate data for route <" + common::QuotedRow(name) + ">";
        return context.FormDataError(kRouteStationsDuplicate, -1, -1, nullptr, &text, out);
      }
      read[static_cast<size_t>(position)] = 1;
        const int rc = tables_.routes[static_cast<size_t>(position)]->ImportStations(context, tables_, out);
      if (rc < 0) return rc;
    }
  }
  // Where the old e-buses of a route charge must be known, not guessed.
  for (const auto& route : tables_.routes) {
    // Every route with old e-buses needs its own record here. Leaving the file out is therefore an
    // error as soon as any route has old e-buses, and the first such route in list order is named.
    if (route->HasOld() && !route->OldStationsRead()) {
      if (out) {
        *out = Sprintf("There is no record of old charging stations for route <%s> with old e-buses",
                       route->GetShortName().c_str());
      }
      return kRouteNoStationRecord;
    }
  }
  return 0;
}

// Marks routes that run for several cycles. Each row holds a route short name and a cycle count.
// The route must exist, appear only once and have no old e-buses, and the count must lie in
// 1..kMaxCycles. The accepted routes are then multiplied on the graph and the node maps grow to
// the new nodes. Finally the special bus types, FormMatrV and FormRouteOrder are applied again.
int TProblem::ImportRoutesCycles(char separator, std::string* out) {
  tables_.repeatedRoutes.clear();
  tables_.repeatedCycles.clear();
  common::TableLines file;
  common::TableReadContext context(*this, {}, separator);
  const int dataRows = context.OpenTable("kroutes.txt", 1, false, file, out);
  // A missing or empty table leaves no repeated routes, since both lists were cleared above.
  if (dataRows <= 0) return dataRows;

  std::vector<uint8_t> named(tables_.routes.size(), 0);
  std::string line;
  for (int r = 0; r < dataRows; ++r) {
    int status = 0;
    context.ReadRow(line, status, true, out);
    if (line.empty()) return status;
    std::string name;
    int32_t cycles = 0;
    const common::FieldTarget targets[] = {&name, &cycles};
    const int parsed = common::ParseLine(line, ScalarTypesOf(Table::kKRoutes), targets, separator);
    // Exactly two values are accepted; a shorter or longer row is rejected.
    if (parsed != 2) {
      context.FormDataError(common::kBadData, parsed, 1, nullptr, nullptr, out);
      return common::kTooMuchData;
    }
    const int position = tables_.routeNames.shortNames.Find(name);
    std::string text;
    int rc = 0;
    if (position < 0) {
      text = "Not found <" + common::QuotedRow(name) + "> in set of routes";
      rc = kCyclesUnknownRoute;
    } else if (named[static_cast<size_t>(position)]) {
      text = "Duplicate data for route <" + common::QuotedRow(name) + ">";
      rc = kCyclesDuplicateRoute;
    } else if (tables_.routes[static_cast<size_t>(position)]->HasOld()) {
      text = "Is not applicable for route <" + common::QuotedRow(name) + "> with old e-buses";
      rc = kCyclesRouteWithOld;
    }
    // The three name checks share one report; rc stays 0 only when the route passes all of them.
    if (rc < 0) return context.FormDataError(rc, -1, -1, nullptr, &text, out);
    const int32_t least = 1;
    if (cycles < least) return context.FormValueError(common::kBelowMinimum, 'i', &cycles, &least, out);
    if (cycles > kMaxCycles) {
      return context.FormValueError(common::kAboveMaximum, 'i', &cycles, &kMaxCycles, out);
    }
    const TRoute& route = *tables_.routes[static_cast<size_t>(position)];
    const int64_t n = route.GetStopCount();
    // Each extra cycle adds n-1 stops, so 5 stops over 3 cycles make 5+4*2=13. The check then
    // bounds buses times stops squared: 4 buses on 13 stops need 4*169=676 entries. The sum is
    // computed in 64 bits, which gives room for the product.
    const int64_t stops = n + (n - 1) * (cycles - 1);
    if (route.GetBusCount() * stops * stops > kMaxIndicatorEntries) {
      text = Sprintf("Route <%s> repeated %d times has too many stops (%lld)", name.c_str(),
                     cycles, static_cast<long long>(stops));
      return context.FormDataError(kCyclesTooManyStops, -1, -1, nullptr, &text, out);
    }
    named[static_cast<size_t>(position)] = 1;
    tables_.repeatedRoutes.push_back(position);
    // Stored as the number of extra cycles, so the file's 3 becomes 2. ExportRoutesCycles adds the
    // 1 back.
    tables_.repeatedCycles.push_back(cycles - 1);
  }

  // The copies of the stops become new graph nodes, numbered after the graph's nodes.
  const int before = tables_.graph ? tables_.graph->Count() : 0;
  for (size_t k = 0; k < tables_.repeatedRoutes.size(); ++k) {
    TRoute& route = *tables_.routes[static_cast<size_t>(tables_.repeatedRoutes[k])];
    route.SetRepeated(true);
    // Without a graph no copies are made and rc stays 0, yet the route is still marked repeated.
    const int rc = tables_.graph ? route.Multiply(tables_, *tables_.graph, tables_.repeatedCycles[k]) : 0;
    if (rc < 0) {
      if (out) *out = Sprintf("No drive indicators for repeated route <%s>", route.GetShortName().c_str());
      return rc;
    }
  }
  const int after = tables_.graph ? tables_.graph->Count() : 0;
  // Both maps grow to the new node count. New entries start as 0 and -1 until the loop fills them.
  tables_.nodeNumbers.resize(static_cast<size_t>(after), 0);
  tables_.nodePositions.resize(static_cast<size_t>(after), -1);
  for (int i = before; i < after; ++i) {
    const int32_t number = tables_.graph->Node(i)->GetNum();
    tables_.nodeNumbers[static_cast<size_t>(i)] = number;
    // nodePositions is the inverse of nodeNumbers: a node numbered 7 at index 12 gives
    // nodeNumbers[12]=7 and nodePositions[7]=12. Numbers outside 0..after-1 get no inverse entry.
    if (number >= 0 && number < after) tables_.nodePositions[static_cast<size_t>(number)] = i;
  }
  // The special types run every route whatever its indicators, repeated ones too.
  SetRoutesBusType(tables_.specialBuses[0]);
  SetRoutesBusType(tables_.specialBuses[1]);
  // Run again now that the set of repeated routes has changed.
  FormMatrV();
  FormRouteOrder();
  return 0;
}

// Picks the layout from form_ind the same way ImportRoutes does. Records are written in route
// order, and the first failure stops the writing with a message naming the route, its code and the
// path.
int TProblem::ExportRoutes(char separator, const std::string& fileName, const char* mode,
                           int form, bool header, std::string* message) {
  const common::TableDescriptor& table = TableOf(Table::kRoutes, tables_.params.form_ind == 1 ? 1 : 0);
  const std::string path = common::MakeFileName(DataDir(), fileName);
  return common::WriteTable(path, mode, separator, form, header, table, [&](std::FILE* file) {
    common::ObjectJoiner joiner(form);
    for (const auto& route : tables_.routes) {
      common::TableRecord record;
      int rc = route->ToRecord(tables_, record);
      // A route without its e-bus or vehicle rows cannot be read back from text.
      if (rc < 0 && form == kJsonForm) rc = 0;
      // Next is called before each record, whether or not that record is then written.
      joiner.Next(file);
      if (rc == 0) rc = record.Write(file, table, form, separator);
      if (rc < 0) {
        if (message) {
          *message = common::Sprintf("Route <%s> cannot be written (error %d) to file <%s>",
                                     route->GetShortName().c_str(), rc, path.c_str());
        }
        return rc;
      }
    }
    return 0;
  }, message);
}

// Follows the same pattern as ExportRoutes, but a failing ERouteToRecord stops the writing in
// every form.
int TProblem::ExportERoutes(char separator, const std::string& fileName, const char* mode,
                            int form, bool header, std::string* message) {
  const common::TableDescriptor& table = TableOf(Table::kERoutes, 1);
  const std::string path = common::MakeFileName(DataDir(), fileName);
  return common::WriteTable(path, mode, separator, form, header, table, [&](std::FILE* file) {
    common::ObjectJoiner joiner(form);
    for (const auto& route : tables_.routes) {
      common::TableRecord record;
      int rc = route->ERouteToRecord(record);
      joiner.Next(file);
      if (rc == 0) rc = record.Write(file, table, form, separator);
      if (rc < 0) {
        if (message) {
          *message = common::Sprintf("Drive indicators of route <%s> cannot be written to <%s>",
                                     route->GetShortName().c_str(), path.c_str());
        }
        return rc;
      }
    }
    return 0;
  }, message);
}

int TProblem::ExportRoutesStations(char separator, const std::string& fileName,
                                   const char* mode, int form, bool header,
                                   std::string* message) {
  const std::string path = common::MakeFileName(DataDir(), fileName);
  // In the JSON-to-text form the file is written only when its JSON twin exists. In other forms it
  // is written only when some route has old e-buses, the same condition the import checks.
  // Returning 0 here writes nothing.
  if (form == kJsonToTextForm) {
    if (TwinMissing(path, form)) return 0;
  } else if (std::none_of(tables_.routes.begin(), tables_.routes.end(),
                          [](const auto& route) { return route && route->HasOld(); })) {
    return 0;
  }
  const common::TableDescriptor& table = TableOf(Table::kCRoutes, 1);
  return common::WriteTable(path, mode, separator, form, header, table, [&](std::FILE* file) {
    common::ObjectJoiner joiner(form);
    for (const auto& route : tables_.routes) {
      // Null routes and routes without old e-buses have no record.
      if (!route || !route->HasOld()) continue;
      joiner.Next(file);
      common::TableRecord record;
      route->StationsToRecord(tables_, record);
      // One type of old e-buses: its row is "c_r", several: "c_r_1", "c_r_2", ...
      const int rc = route->GetOldTypes() == 1 ? record.Write(file, table, form, separator)
                                                   : record.WriteNumbered(file, table, form, separator);
      if (rc < 0) return rc;
    }
    return 0;
  }, message);
}

// Writes one row per repeated route. The file is written only when repeated routes exist, or, in
// the JSON-to-text form, when its twin exists.
int TProblem::ExportRoutesCycles(char separator, const std::string& fileName, const char* mode,
                                 int form, bool header, std::string* message) {
  const std::string path = common::MakeFileName(DataDir(), fileName);
  if (form == kJsonToTextForm) {
    if (TwinMissing(path, form)) return 0;
  } else if (tables_.repeatedRoutes.empty()) {
    return 0;
  }
  const common::TableDescriptor& table = TableOf(Table::kKRoutes, 1);
  return common::WriteTable(path, mode, separator, form, header, table, [&](std::FILE* file) {
    common::ObjectJoiner joiner(form);
    for (size_t k = 0; k < tables_.repeatedRoutes.size(); ++k) {
      const int32_t position = tables_.repeatedRoutes[k];
      // Positions outside the route list are skipped rather than written.
      if (position < 0 || position >= RouteCount()) continue;
      joiner.Next(file);
      common::TableRecord record;
      record.Add(tables_.routes[static_cast<size_t>(position)]->GetShortName());
      // Adds back the 1 taken off on import, so a stored 2 is written as 3 cycles.
      record.Add(tables_.repeatedCycles[k] + 1);
      if (const int rc = record.Write(file, table, form, separator); rc < 0) return rc;
    }
    return 0;
  }, message);
}

}  // namespace fleetplan
