// A route's derived data: per-type arrays, old-e-bus totals, conventional vehicles, the
// validity test and the small queries the planner asks of a route.
#include "fleetplan/model/route.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "common/report/array_printer.h"
#include "common/report/debug_log.h"
#include "common/sets/bit_set.h"
#include "common/sets/sorting.h"
#include "common/text/sprintf.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/plan/float_to_int.h"
#include "fleetplan/problem/fleet_tables.h"

namespace fleetplan {

namespace {

// Integer part of a capacity (positive and finite after the import), kept in range.
int32_t IntegerPart(float value) {
  // NaN and values not above 0 give 0, and 45.7 gives 45; the truncation goes through double so
  // values at or above the int32 maximum clamp to it.
  if (!(value > 0)) return 0;
  const double whole = std::trunc(static_cast<double>(value));
  return whole >= std::numeric_limits<int32_t>::max() ? std::numeric_limits<int32_t>::max()
                                                      : static_cast<int32_t>(whole);
}

}  // namespace

// Must run after B_r_ and the stops are set, as both sizes come from them: a = 2 and n = 4 give
// two all-'0' matrices of 16 characters each.
void TRoute::SetArrays() {
  const size_t a = B_r_.size();
  const size_t n = stops_.size();
  nbo_rb_.assign(a, 0);
  dm_rb_.assign(a, 0.0f);
  ce_rb_.assign(a, 0.0f);
  d_rb_.assign(a, 0.0f);
  do_rb_.assign(a, 0.0f);
  typeFactors_.assign(a, 1.0f);
  max_nv_rb_.assign(a, 0);
  min_nv_rb_.assign(a, 0);
  feas_rb_.assign(a, 0);
  validList_.clear();
  feasibleCount_ = 0;
  indicators_.assign(a * n * n, '0');
  busBlock_ = true;
}

void TRoute::RebuildBusPositions(int busTypes) {
  // Entries of B_r_ outside [0, busTypes) are skipped, and a type listed twice keeps its last
  // index.
  busPositions_.assign(static_cast<size_t>(std::max(busTypes, 0)), -1);
  for (size_t i = 0; i < B_r_.size(); ++i) {
    const int32_t b = B_r_[i];
    if (b >= 0 && b < busTypes) busPositions_[static_cast<size_t>(b)] = static_cast<int32_t>(i);
  }
}

int TRoute::FinishBuses(const FleetTables& tables, std::span<const float> distances) {
  if (tables.params.form_ind == 1) {
    // With form_ind 1 the drive indicators are computed from the distances first, and their
    // failure ends the call.
    const int rc = FormDriveIndicators(tables, distances, 1);
    if (rc < 0) return rc;
  }
  typeFactors_.assign(B_r_.size(), 1.0f);
  RebuildBusPositions(tables.BusCount());

  oldTypes_ = 0;
  nv_r_o_ = 0;
  dr_o_ = 0;
  nvt_o_ = 0;
  for (size_t i = 0; i < B_r_.size(); ++i) {
    const int32_t old = nbo_rb_[i];
    if (old <= 0) continue;
    ++oldTypes_;
    nv_r_o_ += old;
    // The old e-buses' share of the traffic divides by their cycle time.
    if (!(do_rb_[i] > 0)) return kRouteOldWithoutDuration;
    dr_o_ += do_rb_[i];
    // 3 old e-buses with do_rb 60 add 0.05 under typ_calc 0 and 20 under typ_calc 1.
    nvt_o_ += tables.Settings().typ_calc == 0 ? static_cast<float>(old) / do_rb_[i]
                                               : do_rb_[i] / static_cast<float>(old);
  }
  hasOld_ = oldTypes_ > 0;
  // Not read yet: no station at any stop until "croutes.txt" says where they charge.
  oldStations_.assign(static_cast<size_t>(oldTypes_) * stops_.size(), -1);
  oldStationsRead_ = false;
  return 0;
}

int TRoute::FinishVehicles(common::TableReadContext& context, const FleetTables& tables,
                           std::string* out) {
  pas_r_ = 0;
  const auto& cbuses = tables.cbuses;
  const size_t c = VC_r_.size();
  std::vector<int32_t> capacities(c, 0);
  // Summed in 64 bits so that a total beyond int32 becomes kAboveMaximum: 3 vehicles of capacity
  // 80 and 2 of 100 give pas_r 440.
  int64_t passengers = 0;
  for (size_t i = 0; i < c; ++i) {
    std::string text;
    // The first failing vehicle entry returns, leaving pas_r_ 0 and the order arrays as they were.
    if (nvc_rb_[i] <= 0) {
      text = common::Sprintf("Value <%d> is less than <1>\n", nvc_rb_[i]);
      return context.FormDataError(kRouteNoVehicles, -1, -1, nullptr, &text, out);
    }
    if (!(doc_rb_[i] > 0)) {
      text = common::Sprintf("Value <%g> is not greater than <0>\n", doc_rb_[i]);
      return context.FormDataError(kRouteVehicleWithoutDuration, -1, -1, nullptr, &text, out);
    }
    const int32_t type = VC_r_[i];
    if (type < 0 || static_cast<size_t>(type) >= cbuses.size()) {
      context.EmptyEntryError(static_cast<int>(i), " in set of conventional buses", out);
      return kRouteEmptyVehicle;
    }
    capacities[i] = IntegerPart(cbuses[static_cast<size_t>(type)]->GetCapacity());
    passengers += static_cast<int64_t>(nvc_rb_[i]) * capacities[i];
  }
  if (passengers > std::numeric_limits<int32_t>::max()) {
    std::string text = common::Sprintf("Passenger capacity %lld of route <%s> is more than %d\n",
                                       static_cast<long long>(passengers), GetShortName().c_str(),
                                       std::numeric_limits<int32_t>::max());
    return context.FormDataError(common::kAboveMaximum, -1, -1, nullptr, &text, out);
  }
  pas_r_ = static_cast<int32_t>(passengers);

  // The conventional order: by increasing capacity.
  vehicleOrder_.resize(c);
  std::iota(vehicleOrder_.begin(), vehicleOrder_.end(), 0);
  // orderedCapacity_ repeats the capacities in vehicleOrder_'s order, which SetOperatedVehicles
  // walks.
  common::SortIndexInt(capacities, vehicleOrder_, 0, static_cast<int>(c), true, 0.0001);
  orderedCapacity_.resize(c);
  for (size_t i = 0; i < c; ++i)
    orderedCapacity_[i] = static_cast<float>(capacities[static_cast<size_t>(vehicleOrder_[i])]);

  nvcn_rb_.assign(c, 0);
  vehicleBlock_ = true;
  return 0;
}

std::span<const int32_t> TRoute::GetOldStationRow(int oldType) const {
  const size_t n = stops_.size();
  // Row r covers [r*n, (r+1)*n); an index past oldTypes_, or a call before FinishBuses, gives an
  // empty span.
  if (oldType < 0 || static_cast<size_t>(oldType + 1) * n > oldStations_.size()) return {};
  return std::span<const int32_t>(oldStations_).subspan(static_cast<size_t>(oldType) * n, n);
}

std::span<const char> TRoute::e_rb(int i) const {
  const size_t nn = stops_.size() * stops_.size();
  // Matrix i covers [i*n*n, (i+1)*n*n): with n = 3, matrix 1 starts at 9 and holds 9 characters.
  if (i < 0 || static_cast<size_t>(i + 1) * nn > indicators_.size()) return {};
  return std::span<const char>(indicators_).subspan(static_cast<size_t>(i) * nn, nn);
}

std::span<char> TRoute::e_rb(int i) {
  const size_t nn = stops_.size() * stops_.size();
  if (i < 0 || static_cast<size_t>(i + 1) * nn > indicators_.size()) return {};
  return std::span<char>(indicators_).subspan(static_cast<size_t>(i) * nn, nn);
}

bool TRoute::IsBusValid(int bus) const {
  return bus >= 0 && static_cast<size_t>(bus) < busPositions_.size() &&
         busPositions_[static_cast<size_t>(bus)] != -1;
}

float TRoute::GetChargingTime(const FleetTables& tables, int bus) const {
  float best = 0;
  // Stop 0 is skipped; a stop without a node station or with a 0 minimum offers nothing, so offers
  // 0, 12 and 8 give 8.
  for (size_t j = 1; j < stops_.size(); ++j) {
    const TNodeStation* station = stops_[j] ? stops_[j]->GetNodeStation() : nullptr;
    if (!station) continue;
    const float offer = station->GetMinChargingTime(tables, bus);
    if (offer != 0 && (best == 0 || offer < best)) best = offer;
  }
  return best;
}

bool TRoute::HasStop(const TNode* node) const {
  return node && std::find(stops_.begin(), stops_.end(), node) != stops_.end();
}

bool TRoute::StartsAtDepot() const { return !stops_.empty() && stops_[0] && stops_[0]->IsDepot(); }

bool TRoute::ChargesAtNode(std::span<const int32_t> entries, const TNodeStation* station) const {
  const size_t n = std::min(entries.size(), stops_.size());
  for (size_t j = 0; j < n; ++j) {
    if (entries[j] != -1 && stops_[j] && stops_[j]->GetNodeStation() == station) return true;
  }
  return false;
}

bool TRoute::TakeVehicle(int bus, const FleetTables& tables, int32_t& count, int32_t& ratio,
                         float& remaining) const {
  // These failures return before any output is written.
  if (!IsBusValid(bus) || bus >= tables.BusCount()) return false;
  const float capacity = tables.buses[static_cast<size_t>(bus)]->GetCapacity();
  if (!(capacity > 0)) return false;
  // ratio gets the whole number of capacities in `remaining`: 250 with capacity 100 gives ratio 2,
  // remaining 150 and true, while 80 gives ratio 0, false and no change.
  ratio = CeilToInt(std::trunc(static_cast<double>(remaining) / capacity));
  count = 0;
  if (remaining > capacity) {
    remaining -= capacity;
    return true;
  }
  return false;
}

void TRoute::SetOperatedVehicles(float passengers, const FleetTables& tables) {
  nvcn_rb_.assign(VC_r_.size(), 0);
  // Counts stay 0 when the e-buses carry nothing, the route has no capacity, or the e-buses cover
  // all of it.
  if (passengers == 0 || pas_r_ <= 0) return;
  const float rest = static_cast<float>(pas_r_) - passengers;
  if (!(rest > 0)) return;
  // pas_r 400 and passengers 100 give share 0.75; 3 vehicles then give 2.25, which becomes 3 when
  // pr_ceil_rnd is 0.2. Types go by increasing capacity and stop once their capacity covers the
  // rest, so later types keep 0.
  const float share = rest / static_cast<float>(pas_r_);
  const float ceilFraction = tables.Settings().pr_ceil_rnd;
  float served = 0;
  for (size_t i = 0; i < vehicleOrder_.size(); ++i) {
    const size_t jj = static_cast<size_t>(vehicleOrder_[i]);
    const float x = static_cast<float>(nvc_rb_[jj]) * share;
    int32_t count = static_cast<int32_t>(x);
    if (x - static_cast<float>(count) > ceilFraction) ++count;
    nvcn_rb_[jj] = count;
    served += static_cast<float>(count) * orderedCapacity_[i];
    if (served >= rest) break;
  }
}

bool TRoute::IsValidData(const FleetTables& tables, int& status) {
  status = 0;
  validList_.clear();
  const size_t a = B_r_.size();
  // resize keeps values of an earlier call, so a type with an out-of-range bus keeps its old
  // bounds.
  max_nv_rb_.resize(a, 0);
  min_nv_rb_.resize(a, 0);
  const int typCalc = tables.Settings().typ_calc;
  // Single precision throughout, as the count fitting computes its bounds: a minimum that
  // differs from the fitting's would let a type pass here that the fitting refuses.
  const float vehicles = static_cast<float>(VC_r_.size());
  for (size_t i = 0; i < a; ++i) {
    const int32_t bus = B_r_[i];
    if (bus < 0 || bus >= tables.BusCount()) {
      status = -1;
      continue;
    }
    const float capacity = tables.buses[static_cast<size_t>(bus)]->GetCapacity();
    // The count of this type carrying the whole route capacity: pas_r 440 with capacity 100 gives
    // 5.
    max_nv_rb_[i] = CeilToInt(static_cast<float>(pas_r_) / capacity);
    const float cycle = GetChargingTime(tables, bus) + d_rb_[i];
    int32_t m = 0;
    // typ_calc 1 shares the cycle plus the old durations among old types, vehicles and the new
    // type; typ_calc 0 scales the cycle by the rate left to the new e-buses: ut_r 0.1, nvt_o 0 and
    // cycle 45 give 450.
    if (typCalc == 1) {
      m = CeilToInt((cycle + dr_o_) / (static_cast<float>(oldTypes_) + vehicles + 1.0f) / ut_r_ -
                    static_cast<float>(nv_r_o_));
    } else {
      m = CeilToInt((1.0f / ut_r_ - nvt_o_) * cycle);
    }
    // The stored minimum is clamped at 0, but validity compares the unclamped value.
    min_nv_rb_[i] = std::max(m, 0);
    if (m <= max_nv_rb_[i]) validList_.push_back(static_cast<int32_t>(i));
  }
  valid_ = !validList_.empty();
  // When nothing is valid and a debug log is open, the test's inputs are dumped to it, 20 values
  // per line.
  if (!valid_ && common::DebugLog()) {
    std::FILE* log = common::DebugLog();
    std::fprintf(log, "TRoute::IsValidData route <%s> ai_r=%g pas_r=%d\n",
                 GetShortName().c_str(), ut_r_, pas_r_);
    std::fflush(log);
    common::PrintMasOptions rows;
    rows.perRow = 20;
    rows.title = "TRoute::IsValidData d_rb\n";
    common::PrintMas(log, d_rb_.data(), 'f', static_cast<int>(a), rows);
    rows.title = "TRoute::IsValidData do_rb\n";
    common::PrintMas(log, do_rb_.data(), 'f', static_cast<int>(a), rows);
    rows.title = "TRoute::IsValidData min_nv_rb\n";
    common::PrintMas(log, min_nv_rb_.data(), 'i', static_cast<int>(a), rows);
    rows.title = "TRoute::IsValidData max_nv_rb\n";
    common::PrintMas(log, max_nv_rb_.data(), 'i', static_cast<int>(a), rows);
  }
  return valid_;
}

int AddValuesToSet(common::TMyBitSet* set, const int32_t* values, int count) {
  if (!set) return -1;
  if (!values) return -2;
  for (int i = 0; i < count; ++i) set->Add(values[i]);
  return 0;
}

}  // namespace fleetplan
