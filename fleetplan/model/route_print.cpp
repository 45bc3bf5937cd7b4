// Printers of a route for reports and the debug log.
#include "common/report/array_printer.h"
#include "common/report/debug_log.h"
#include "common/text/number_text.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/problem/fleet_tables.h"
#include "fleetplan/model/route.h"

namespace fleetplan {

namespace {

// The title line is written only when a title is given.
void Title(std::FILE* file, const char* title) {
  if (title) std::fprintf(file, "%s\n", title);
}

// Gives 0 for an unknown type and for a capacity that is not positive, not below 2147483647, or
// NaN, since those comparisons fail. Otherwise it truncates, e.g. 45.7 gives 45.
int32_t IntegerCapacity(const FleetTables& tables, int32_t type) {
  if (type < 0 || static_cast<size_t>(type) >= tables.cbuses.size()) return 0;
  const float capacity = tables.cbuses[static_cast<size_t>(type)]->GetCapacity();
  return capacity > 0 && capacity < 2147483647.0f ? static_cast<int32_t>(capacity) : 0;
}

// "N <name> with total passenger capacity=C".
void AppendVehicleLine(std::string& out, int32_t count, const std::string& name, int32_t capacity) {
  common::AppendPrintfInt(out, count);
  out += " <";
  out += name;
  out += "> with total passenger capacity=";
  common::AppendPrintfInt(out, capacity);
  out += '\n';
}

}  // namespace

// The record is printed even when ToRecord stops early, since its return code is ignored. Then,
// for each bus, its index is followed by n rows of n indicator characters. Here n is the full
// stops_ size, not the read count. The feas_rb_ values come last.
void TRoute::PrintDetail(const FleetTables& tables, std::FILE* file, const char* title) const {
  if (!file) return;
  Title(file, title);
  common::TableRecord record;
  ToRecord(tables, record);
  std::fputs(record.TextRows(' ').c_str(), file);
  std::fputs("\n\nE\n", file);
  const size_t n = stops_.size();
  for (size_t i = 0; i < B_r_.size(); ++i) {
    std::fprintf(file, "%d\n", B_r_[i]);
    const std::span<const char> e = e_rb(static_cast<int>(i));
    // A bus whose e_rb span is empty prints its index and no rows.
    for (size_t j = 0; j < n && !e.empty(); ++j) {
      std::fwrite(e.data() + j * n, 1, n, file);
      std::fputc('\n', file);
    }
  }
  common::PrintMasOptions options;
  options.title = "feas_rb";
  common::PrintMas(file, feas_rb_.data(), 'i', static_cast<int>(feas_rb_.size()), options);
}

// The scalar line goes to file when one is given. The arrays go to the debug log whenever it is
// open, whatever file is. ut_r_ appears under the label ai_r.
void TRoute::PrintArrays(std::FILE* file, const char* title) const {
  if (file) {
    Title(file, title);
    std::fprintf(file, "nv_r_o=%d dr_o=%g nvt_o=%g ai_r=%g w_r=%g\n", nv_r_o_, dr_o_, nvt_o_,
                 ut_r_, w_r_);
  }
  std::FILE* log = common::DebugLog();
  if (!log) return;
  // The code letter must match the element type: 'i' for int32_t arrays, 'f' for float.
  auto print = [&](const char* name, const void* data, char code, size_t count) {
    common::PrintMasOptions options;
    options.title = name;
    common::PrintMas(log, data, code, static_cast<int>(count), options);
  };
  print("ind_b_route", B_r_.data(), 'i', B_r_.size());
  print("ind_cb_route", VC_r_.data(), 'i', VC_r_.size());
  print("d_rb", d_rb_.data(), 'f', d_rb_.size());
  print("do_rb", do_rb_.data(), 'f', do_rb_.size());
  print("doc_rb", doc_rb_.data(), 'f', doc_rb_.size());
  // nbo_rb_ is listed under the title nv_rb.
  print("nv_rb", nbo_rb_.data(), 'i', nbo_rb_.size());
  print("nvc_rb", nvc_rb_.data(), 'i', nvc_rb_.size());
  print("nvcn_rb", nvcn_rb_.data(), 'i', nvcn_rb_.size());
}

// One short name per B_r_ entry, each followed by a space; an unknown index prints as an empty
// name.
void TRoute::PrintBuses(const FleetTables& tables, std::FILE* file, const char* title) const {
  if (!file) return;
  Title(file, title);
  std::fputs("E-Buses: ", file);
  for (size_t i = 0; i < B_r_.size(); ++i) {
    std::fprintf(file, "%s ", BusName(tables, static_cast<int>(i)).c_str());
  }
  std::fputs("\n", file);
}

// Prints nothing unless hasOld_ is set. nbo_rb_ is indexed by B_r_ position, so it must be at
// least as long as B_r_.
void TRoute::PrintOldBuses(const FleetTables& tables, std::FILE* file, const char* title) const {
  if (!file || !hasOld_) return;
  Title(file, title);
  std::fputs("Old E-Buses:\n", file);
  for (size_t i = 0; i < B_r_.size(); ++i) {
    // Only bus types with a positive old count get a line.
    if (nbo_rb_[i] > 0) {
      std::fprintf(file, "%d %s\n", nbo_rb_[i], BusName(tables, static_cast<int>(i)).c_str());
    }
  }
}

void TRoute::PrintVehicles(const FleetTables& tables, std::FILE* file, const char* title) const {
  if (!file) return;
  Title(file, title);
  std::fputs("Vehicles: ", file);
  for (size_t j = 0; j < VC_r_.size(); ++j) {
    const int32_t type = VC_r_[j];
    const bool known = type >= 0 && static_cast<size_t>(type) < tables.cbuses.size();
    std::fprintf(file, "%s ",
                 known ? tables.cbuses[static_cast<size_t>(type)]->GetShortName().c_str() : "");
  }
  std::fputs("\n", file);
}

// The line is built first by AppendStops and written in one call.
void TRoute::PrintStops(std::FILE* file, bool fullNames, const char* title) const {
  if (!file) return;
  Title(file, title);
  std::string line;
  AppendStops(line, fullNames);
  std::fwrite(line.data(), 1, line.size(), file);
}

// Each stop appears as " <stop(station)>", and stops_[1] is repeated at the end to close the
// cycle, as in ToRecord. A null stop or station gives empty names.
void TRoute::AppendStops(std::string& out, bool fullNames) const {
  auto nameOf = [&](const common::TElem* elem) -> std::string_view {
    if (!elem) return {};
    return fullNames || elem->GetShortName().empty() ? elem->GetName() : elem->GetShortName();
  };
  out += "Stops:";
  auto add = [&](const TNode* stop) {
    out += " <";
    out += nameOf(stop);
    out += '(';
    out += nameOf(stop ? stop->GetNodeStation() : nullptr);
    out += ")>";
  };
  for (const TNode* stop : stops_) add(stop);
  if (stops_.size() > 1) add(stops_[1]);
  out += '\n';
}

// A missing stop or node station prints as -1.
void TRoute::PrintStopNumbers(std::FILE* file, const char* title) const {
  if (!file) return;
  Title(file, title);
  auto print = [&](const TNode* stop) {
    const TNodeStation* station = stop ? stop->GetNodeStation() : nullptr;
    std::fprintf(file, " <%d(%d)>", stop ? stop->GetNum() : -1, station ? station->GetNum() : -1);
  };
  std::fputs("Stops:", file);
  for (const TNode* stop : stops_) print(stop);
  if (stops_.size() > 1) print(stops_[1]);
  std::fputs("\n", file);
}

// Builds the text with AppendConventional and writes it in one call.
void TRoute::PrintConventional(std::FILE* file, const FleetTables& tables, bool fullNames) const {
  if (!file) return;
  std::string text;
  AppendConventional(text, tables, fullNames);
  std::fwrite(text.data(), 1, text.size(), file);
}

// The header is always appended, even when no line follows. nvc_rb_ is indexed by VC_r_ position.
void TRoute::AppendConventional(std::string& out, const FleetTables& tables, bool fullNames) const {
  out += "Conventional vehicles:\n";
  for (size_t j = 0; j < VC_r_.size(); ++j) {
    if (nvc_rb_[j] <= 0) continue;
    // The capacity is the count times the truncated capacity, e.g. 3 vehicles of 45.7 give 3*45 =
    // 135.
    AppendVehicleLine(out, nvc_rb_[j], VehicleName(tables, static_cast<int>(j), fullNames),
                      nvc_rb_[j] * IntegerCapacity(tables, VC_r_[j]));
  }
}

// With no file it still returns the total, through the null-output path.
float TRoute::PrintConventionalOperated(std::FILE* file, const FleetTables& tables,
                                        bool fullNames) const {
  if (!file) return AppendConventionalOperated(nullptr, tables, fullNames);
  std::string text;
  const float total = AppendConventionalOperated(&text, tables, fullNames);
  std::fwrite(text.data(), 1, text.size(), file);
  return total;
}

float TRoute::AppendConventionalOperated(std::string* out, const FleetTables& tables, bool fullNames) const {
  float total = 0;
  bool any = false;
  for (int32_t count : nvcn_rb_) any = any || count > 0;
  if (!any) return 0;
  if (out) *out += "Conventional vehicles to be operated:\n";
  // Bounded by both arrays, so a short nvcn_rb_ ends the loop early.
  for (size_t j = 0; j < VC_r_.size() && j < nvcn_rb_.size(); ++j) {
    if (nvcn_rb_[j] <= 0) continue;
    const int32_t type = VC_r_[j];
    const float capacity = type >= 0 && static_cast<size_t>(type) < tables.cbuses.size()
                               ? tables.cbuses[static_cast<size_t>(type)]->GetCapacity()
                               : 0.0f;
    const float carried = static_cast<float>(nvcn_rb_[j]) * capacity;
    total += carried;
    if (out)
      AppendVehicleLine(*out, nvcn_rb_[j], VehicleName(tables, static_cast<int>(j), fullNames),
                        carried < 2147483647.0f ? static_cast<int32_t>(carried) : 2147483647);
  }
  return total;
}

}  // namespace fleetplan
