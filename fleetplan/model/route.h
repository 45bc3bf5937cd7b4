#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/schedule/departure_schedule.h"
#include "common/table/elem.h"
#include "common/table/name_checks.h"
#include "common/table/read_context.h"
#include "common/table/table_lines.h"
#include "common/table/table_writer.h"

namespace common {
class TMyBitSet;
}

namespace fleetplan {

struct FleetTables;
class TNode;
class TNodeStation;
class TBus;
class TGraph;

// Codes of the route tables.
inline constexpr int kRouteNoProblem = -50;
inline constexpr int kRouteNoBusTypes = -51;
inline constexpr int kRouteNotFromDepot = -25;
inline constexpr int kRouteOldWithoutDuration = -21;
inline constexpr int kRouteEmptyBusEntry = -15;
inline constexpr int kRouteNoFeasibleBus = -15;
inline constexpr int kRouteNoBusBlock = -20;
inline constexpr int kRouteNoVehicleBlock = -30;
inline constexpr int kRouteVehicleWithoutDuration = -31;
inline constexpr int kRouteNoVehicles = -32;
inline constexpr int kRouteEmptyVehicle = -33;
inline constexpr int kRouteNoStationRecord = -34;
inline constexpr int kOldStationWithoutNodeStation = -35;
inline constexpr int kOldStationNotAllowed = -36;
inline constexpr int kOldStationNotUsable = -37;
inline constexpr int kRouteStationsDuplicate = -38;
inline constexpr int kCyclesUnknownRoute = -605;
inline constexpr int kCyclesDuplicateRoute = -606;
inline constexpr int kCyclesRouteWithOld = -607;
inline constexpr int kCyclesTooManyStops = -608;
inline constexpr int kRouteNotFound = -904;
inline constexpr int kERoutesDuplicate = -905;
inline constexpr int kRouteStationsCannotWrite = -108;
inline constexpr int kCyclesCannotWrite = -105;

// Most cycles "kroutes.txt" may ask for, and most drive-indicator entries a repeated route
// may hold (types x stops x stops): the matrices grow with the square of the stops.
inline constexpr int32_t kMaxCycles = 1000;
inline constexpr int64_t kMaxIndicatorEntries = int64_t{1} << 26;

// A bus line run as a cycle: from a depot to terminal 1, through intermediate stops to
// terminal 2 and back to terminal 1. It carries the e-bus types eligible for it with their
// per-route data, the conventional vehicles serving it today, and what the planner derives
// from them (capacity to replace, bounds on the e-buses of each type, drive indicators).
//
// Per-type arrays have one entry per eligible type (a = GetBusCount()); per-vehicle arrays
// one per conventional type serving the route (c = GetVehicleCount()); stops and distances
// one per stop (n = GetStopCount(), stop 0 the depot).
class TRoute : public common::TElem {
 public:
  TRoute() = default;
  virtual ~TRoute() = default;

  // ---- Reading ----
  // Reads the rows of one route of "routes.txt" (12 rows) or "routesi.txt" (10 rows, by
  // form_ind of the parameters); `names` are those of the routes before it. 0 or a negative code
  // with its message in `out`.
  int Import(common::TableReadContext& context, const FleetTables& tables, int index,
             std::string* out, const common::NameIndexes& names);
  // Row 2: the stops (graph nodes); the last name closes the cycle and is not stored.
  int ImportStops(common::TableReadContext& context, const FleetTables& tables, std::string* out);
  // Sizes the per-type arrays for the eligible types and the drive indicators ('0').
  void SetArrays();
  // Drive indicators (form_ind 1) and the old-e-bus totals. 0, -15 or -21.
  int FinishBuses(const FleetTables& tables, std::span<const float> distances);
  // Checks and totals of the conventional vehicles. 0, -31, -32 or -33.
  int FinishVehicles(common::TableReadContext& context, const FleetTables& tables,
                     std::string* out);
  // One "eroutes.txt" record after its name row: a rows of n x n characters.
  int ImportERoute(common::TableReadContext& context, const FleetTables& tables, std::string* out);
  // One "croutes.txt" record after its name row: a row of n station types (or "-1") per
  // eligible type with old e-buses, then the checks of those stations.
  int ImportStations(common::TableReadContext& context, const FleetTables& tables,
                     std::string* out);

  // ---- Derived data ----
  // The validity test: the bounds on the e-buses of each eligible type and the valid list.
  // True when some eligible type is valid; status -1 when an entry is empty.
  bool IsValidData(const FleetTables& tables, int& status);
  bool IsBusValid(int bus) const;
  // The smallest nonzero charging time of the type over the stops after the depot.
  float GetChargingTime(const FleetTables& tables, int bus) const;
  bool HasStop(const TNode* node) const;
  bool StartsAtDepot() const;
  // A stop whose entry is not -1 belongs to the node station.
  bool ChargesAtNode(std::span<const int32_t> entries, const TNodeStation* station) const;
  // Passengers that an e-bus of the type takes over from the remaining ones.
  bool TakeVehicle(int bus, const FleetTables& tables, int32_t& count, int32_t& ratio,
                   float& remaining) const;
  // Conventional vehicles still needed beside e-buses carrying `passengers`.
  void SetOperatedVehicles(float passengers, const FleetTables& tables);

  // ---- Drive indicators ----
  // Every eligible type's matrix from the distances, and feas_rb. `forward` 1 at import,
  // 0 after repetition. 0 or -15 (an empty eligible entry).
  int FormDriveIndicators(const FleetTables& tables, std::span<const float> distances,
                          int forward);
  // feas_rb from the matrices in place. 0, -1 (no matrices) or -15 (no feasible type).
  int CheckDriveFeasibility(const FleetTables& tables);
  // The listed e-bus types eligible here get all-'1' matrices and become feasible.
  void SetBusType(std::span<const int32_t> buses);

  // ---- Repetition and the special methods ----
  // Repeats the cycle `addedCycles` more times: copies of the stops after the depot become
  // new graph nodes, and the drive indicators are formed for the longer route (computed
  // from the distances with form_ind 1, the read ones tiled with form_ind 0).
  int Multiply(const FleetTables& tables, TGraph& graph, int addedCycles);
  // A random set of eligible types with the distances and costs of "dm_dop.txt" (one value
  // per e-bus type of the problem each). The context records a failure of the vehicle checks.
  int RandomizeBuses(common::TableReadContext& context, const FleetTables& tables,
                     std::span<const float> distances, std::span<const float> costs);

  // ---- Departure order ----
  // Spreads the departures of the plan's e-buses (count per type, integer part), the old
  // e-buses and the conventional vehicles still operated, and writes their order.
  bool OrderDepartures(std::FILE* file, const FleetTables& tables, std::span<const float> counts,
                       std::span<const int32_t> types, bool json);
  bool PrintDepartureOrder(std::FILE* file, const FleetTables& tables, bool json) const;
  // The order as text (appended, without a line end); false when it cannot be named.
  bool DepartureOrderText(std::string& text, const FleetTables& tables, bool json) const;
  bool AssignSlots(float a, std::span<const int> counts, std::span<const int> groupIds = {});

  // ---- Writing ----
  // The values of its "routes.txt" ("routesi.txt" with form_ind 0) record: the route as it
  // was read (before repetition). 0, -20 (no e-bus data) or -30 (no vehicle data).
  int ToRecord(const FleetTables& tables, common::TableRecord& record) const;
  // "eroutes.txt": the short name and a row of n x n characters per type. 0 or -20.
  int ERouteToRecord(common::TableRecord& record) const;
  // "croutes.txt": the short name and a row per type with old e-buses.
  void StationsToRecord(const FleetTables& tables, common::TableRecord& record) const;

  // ---- Printers ----
  void PrintDetail(const FleetTables& tables, std::FILE* file, const char* title = nullptr) const;
  void PrintArrays(std::FILE* file, const char* title = nullptr) const;
  void PrintBuses(const FleetTables& tables, std::FILE* file, const char* title = nullptr) const;
  void PrintOldBuses(const FleetTables& tables, std::FILE* file,
                     const char* title = nullptr) const;
  void PrintVehicles(const FleetTables& tables, std::FILE* file,
                     const char* title = nullptr) const;
  void PrintStops(std::FILE* file, bool fullNames, const char* title = nullptr) const;
  void PrintStopNumbers(std::FILE* file, const char* title = nullptr) const;
  void PrintConventional(std::FILE* file, const FleetTables& tables, bool fullNames) const;
  // Returns the capacity of the vehicles still operated.
  float PrintConventionalOperated(std::FILE* file, const FleetTables& tables,
                                  bool fullNames) const;
  // The same lines appended to a report being formed (the capacity also without `out`).
  void AppendStops(std::string& out, bool fullNames) const;
  void AppendConventional(std::string& out, const FleetTables& tables, bool fullNames) const;
  float AppendConventionalOperated(std::string* out, const FleetTables& tables, bool fullNames) const;

  // ---- Data ----
  const std::vector<TNode*>& GetStops() const { return stops_; }
  int GetStopCount() const { return static_cast<int>(stops_.size()); }
  const std::vector<float>& l_r() const { return distances_; }
  // Stops as read, before repetition.
  int GetReadStopCount() const { return readStopCount_; }
  int32_t nv_r_o() const { return nv_r_o_; }
  float dr_o() const { return dr_o_; }
  float nvt_o() const { return nvt_o_; }
  const std::vector<int32_t>& B_r() const { return B_r_; }
  int GetBusCount() const { return static_cast<int>(B_r_.size()); }
  const std::vector<int32_t>& VC_r() const { return VC_r_; }
  int GetVehicleCount() const { return static_cast<int>(VC_r_.size()); }
  const std::vector<int32_t>& GetVehicleOrder() const { return vehicleOrder_; }
  int32_t pas_r() const { return pas_r_; }
  float w_r() const { return w_r_; }
  float GetCycleLength() const { return cycleLength_; }
  float ut_r() const { return ut_r_; }
  const std::vector<float>& d_rb() const { return d_rb_; }
  const std::vector<float>& ce_rb() const { return ce_rb_; }
  const std::vector<float>& GetTypeFactors() const { return typeFactors_; }
  const std::vector<float>& do_rb() const { return do_rb_; }
  const std::vector<float>& doc_rb() const { return doc_rb_; }
  const std::vector<int32_t>& nbo_rb() const { return nbo_rb_; }
  const std::vector<int32_t>& nvc_rb() const { return nvc_rb_; }
  const std::vector<int32_t>& nvcn_rb() const { return nvcn_rb_; }
  std::vector<int32_t>& nvcn_rb() { return nvcn_rb_; }
  // Per eligible type with old e-buses (eligible order), n station types or -1.
  const std::vector<int32_t>& GetOldStations() const { return oldStations_; }
  std::span<const int32_t> GetOldStationRow(int oldType) const;
  bool OldStationsRead() const { return oldStationsRead_; }
  const std::vector<int32_t>& max_nv_rb() const { return max_nv_rb_; }
  const std::vector<int32_t>& min_nv_rb() const { return min_nv_rb_; }
  const std::vector<int32_t>& feas_rb() const { return feas_rb_; }
  int32_t GetFeasibleCount() const { return feasibleCount_; }
  const std::vector<int32_t>& GetValidList() const { return validList_; }
  const std::vector<float>& dm_rb() const { return dm_rb_; }
  int32_t GetOldTypes() const { return oldTypes_; }
  // e_rb: the n x n matrix of eligible position i, row-major.
  std::span<const char> e_rb(int i) const;
  std::span<char> e_rb(int i);
  bool IsValid() const { return valid_; }
  bool HasOld() const { return hasOld_; }
  float GetReportValue() const { return reportValue_; }
  void SetReportValue(float value) { reportValue_ = value; }
  float GetFirstVehicleCapacity() const { return firstVehicleCapacity_; }
  // TProblem::FirstConvCapacity, stored when the routes are read.
  void SetFirstVehicleCapacity(float capacity) { firstVehicleCapacity_ = capacity; }
  // Position of each e-bus type of the problem in B_r, -1 when not eligible.
  const std::vector<int32_t>& GetBusPositions() const { return busPositions_; }
  bool IsRepeated() const { return repeated_; }
  void SetRepeated(bool repeated) { repeated_ = repeated; }

 private:
  int ReadBusRows(common::TableReadContext& context, const FleetTables& tables, std::string* out);
  int ReadVehicleRows(common::TableReadContext& context, const FleetTables& tables,
                      std::string* out);
  int CheckOldStations(common::TableReadContext& context, const FleetTables& tables,
                       std::string* out) const;
  void RebuildBusPositions(int busTypes);
  void CountFeasible();
  // The read matrices of a repeated route, laid out for its longer stop list.
  void TileIndicators(int readStops, int addedCycles);
  std::string BusName(const FleetTables& tables, int position) const;
  std::string VehicleName(const FleetTables& tables, int position, bool fullNames) const;

  std::vector<TNode*> stops_;   // s_r (not owned)
  std::vector<float> distances_;  // l_r
  int32_t readStopCount_ = 0;
  int32_t nv_r_o_ = 0;
  float dr_o_ = 0;
  float nvt_o_ = 0;
  std::vector<int32_t> B_r_;
  std::vector<int32_t> VC_r_;
  std::vector<int32_t> vehicleOrder_;
  std::vector<float> orderedCapacity_;  // integer part of each capacity, in vehicleOrder_
  int32_t pas_r_ = 0;
  float w_r_ = 0;
  float cycleLength_ = 0;
  float ut_r_ = 0;
  std::vector<float> d_rb_;
  std::vector<float> ce_rb_;
  std::vector<float> typeFactors_;
  std::vector<float> do_rb_;
  std::vector<float> doc_rb_;
  std::vector<int32_t> nbo_rb_;
  std::vector<int32_t> nvc_rb_;
  std::vector<int32_t> nvcn_rb_;
  std::vector<int32_t> oldStations_;
  bool oldStationsRead_ = false;
  std::vector<int32_t> max_nv_rb_;
  std::vector<int32_t> min_nv_rb_;
  std::vector<int32_t> feas_rb_;
  int32_t feasibleCount_ = 0;
  std::vector<int32_t> validList_;
  std::vector<float> dm_rb_;
  int32_t oldTypes_ = 0;
  std::vector<char> indicators_;      // e_rb, a x n x n
  std::vector<char> readIndicators_;  // e_rb as they stood before repetition
  bool valid_ = false;
  bool hasOld_ = false;
  float reportValue_ = 0;
  float firstVehicleCapacity_ = 0;
  std::vector<common::DepartureSlot> departures_;
  // The departures spread last (the counts and group numbers that took part, and whether
  // they could be spread), so that asking again for the same order costs nothing.
  std::vector<int> spreadCounts_, spreadGroups_;
  bool spreadOk_ = false;
  bool spreadKept_ = false;
  std::vector<int32_t> busPositions_;
  bool repeated_ = false;
  bool busBlock_ = false;      // the e-bus rows were read
  bool vehicleBlock_ = false;  // the conventional rows were read
  // d_rb and type factor of the first eligible type, kept for a random set without types.
  float randomDuration_ = 0;
  float randomFactor_ = 1;
};

// Whether an e-bus type can run a route whose stops and drive-indicator matrix (n x n) are
// given: 0 when its charging stops form a chain it can drive, negative otherwise
// (-1 the depot cannot charge it, -2 the first charging stop and the depot are not linked,
// -(100 r + 3) charging stop r cannot reach the next one, -4 the last one cannot reach the
// first one again).
int CheckChargingChain(std::span<TNode* const> stops, const TBus& bus, int stationTypes,
                       std::span<const char> matrix, int n, bool onlyTerm);

// Adds each value to the set (a value outside the set's range leaves it unchanged). 0; -1
// without a set, -2 without an array.
int AddValuesToSet(common::TMyBitSet* set, const int32_t* values, int count);

}  // namespace fleetplan
