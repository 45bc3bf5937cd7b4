// The problem: construction, the import order, Clear, the old-station form and the
// special e-bus types.
#include "fleetplan/problem/problem.h"

#include "common/report/debug_log.h"
#include "common/text/sprintf.h"
#include "common/table/station.h"
#include "fleetplan/search/candidates.h"
#include "fleetplan/model/route.h"
#include "fleetplan/plan/generation_scratch.h"
#include "fleetplan/search/plan_tables.h"
#include "fleetplan/search/subproblem_link.h"

namespace fleetplan {

using common::Sprintf;

TProblem::TProblem(std::string dataDir, int32_t m, const FleetSettings& settings)
    : common::TProblemBase(std::move(dataDir)), settings_(settings) {
  // The views point at the base's station types and name index and at the member copy `settings_`,
  // not at the argument, so later Set* calls on `settings_` are what the elements see through the
  // tables.
  tables_.stations = &Stations();
  tables_.stationNames = &StationNames();
  tables_.settings = &settings_;
  tables_.params.m = m;
  state_.bestValue = settings.initialBest;
  problPoint_ = std::make_unique<ProblPoint>();
  problPoint_->problem = this;
  problPoint_->settings = kProblPointSettings;
  problPoint_->initialBest = settings.initialBest;
}

void TProblem::BuildPlanTables() {
  // The tables are made once and rebuilt from the current tables on every call. Clear drops them,
  // so PreparePlanTables builds them again after a new import.
  if (!planTables_) planTables_ = std::make_unique<PlanTables>();
  planTables_->Build(*this);
}

const PlanTables& TProblem::PreparePlanTables() {
  if (!planTables_) BuildPlanTables();
  return *planTables_;
}

// Made on first use. Clear does not drop this or Scratch, so the work arrays outlive imports.
TLinkWork& TProblem::SharedLinkWork() {
  if (!linkWork_) linkWork_ = std::make_unique<TLinkWork>();
  return *linkWork_;
}

GenerationScratch& TProblem::Scratch() {
  if (!scratch_) scratch_ = std::make_unique<GenerationScratch>();
  return *scratch_;
}

TProblem::~TProblem() { Clear(); }

// Settings, the counters of the search state and the work arrays stay. Only the selections, the
// enumeration vectors and the plan tables go with the tables and station types.
void TProblem::Clear() {
  tables_.Clear();
  ClearStations();
  state_.selectedRoutes.clear();
  state_.selectedBuses.clear();
  state_.enumerationCounts.clear();
  state_.enumerationOdometer.clear();
  state_.enumerationRoutes.clear();
  planTables_.reset();
}

int TProblem::Import(char separator) {
  // A repeated import starts from empty tables and an empty "errors.out".
  Clear();
  razd_ = separator;
  ResetErrorState();
  WriteError({});  // a successful import leaves no "errors.out"
  std::string* out = &ErrorMessage();

  int rc = 0;
  // Each step runs only while rc is 0, so the first nonzero result skips every later step. Only a
  // negative result is logged, and only a negative one reaches "errors.out".
  auto step = [&](const char* name, auto&& run) {
    if (rc != 0) return;
    rc = run();
    if (rc < 0) common::DebugPrintf("TProblem::Import after %s ret=%d\n", name, rc);
  };

  // The parameters are read first because `form_ind` from them decides whether "eroutes" is read
  // below.
  rc = ImportParam(separator, out);
  if (rc < 0) {
    common::DebugPrintf("TProblem::Import after ImportParam ret=%d dir=<%s>\n", rc,
                        DataDir().c_str());
  }
  step("ImportStations", [&] { return ImportStations(separator, out); });
  step("ImportBuses", [&] { return ImportBuses(separator, out); });
  step("ImportCBuses", [&] { return ImportCBuses(separator, out); });
  step("ImportNodesStation", [&] { return ImportNodesStation(separator, out); });
  step("ImportNodesStationTime", [&] { return ImportNodesStationTime(separator, out); });
  step("ImportGraph", [&] { return ImportGraph(separator, out); });
  step("ImportTransformers", [&] { return ImportTransformers(separator, out); });
  step("CheckTransformers", [&] { return CheckTransformers(); });
  if (rc == 0) tables_.largestStopCount = 0;
  step("ImportRoutes", [&] { return ImportRoutes(separator, out); });
  step("FormMatrV", [&] { return FormMatrV(); });
  if (tables_.params.form_ind == 0) step("ImportERoutes", [&] { return ImportERoutes(separator, out); });
  step("ImportNodesOblige", [&] { return ImportNodesOblige(separator, out); });
  step("ImportRoutesStations", [&] { return ImportRoutesStations(separator, out); });
  step("ImportDepots", [&] { return ImportDepots(separator, out); });
  // Type 1, then type 2. Each type's e-buses are marked on the buses and routes only after its own
  // table reads without error.
  for (int type = 1; type <= 2; ++type) {
    const std::string name = Sprintf("ImportBuses type %d", type);
    step(name.c_str(), [&] {
      const int result = ImportBusesType(type, separator, out);
      if (result == 0) SetBusesType(type, tables_.SpecialBuses(type));
      return result;
    });
  }
  step("ImportRoutesCycles", [&] { return ImportRoutesCycles(separator, out); });
  step("FormOld", [&] { return FormOld(); });

  if (rc < 0) {
    // The table frame's own messages name the file already.
    if (rc != common::kCannotOpenTable && !out->ends_with("<" + CurrentFile() + ">"))
      common::AppendSprintf(*out, "\nin file <%s>", CurrentFile().c_str());
    WriteError(*out, "TProblem::Import");
  }
  return rc;
}

int TProblem::ImportParamOnly(char separator) {
  Clear();
  ResetErrorState();
  WriteError({});
  const int rc = ImportParam(separator, &ErrorMessage());
  if (rc < 0) {
    common::DebugPrintf("TProblem::Import after ImportParam ret=%d dir=<%s>\n", rc,
                        DataDir().c_str());
    // The run stops here: its message names the table.
    std::string message = ErrorMessage();
    if (rc != common::kCannotOpenTable) message += "\nin file <" + CurrentFile() + ">";
    WriteError(message, "TProblem::ImportParamOnly");
  }
  return rc;
}

int TProblem::FormOld() {
  // Without a graph the count is 0: the order stays empty and the result is 0.
  const int count = tables_.graph ? tables_.graph->Count() : 0;
  std::vector<uint8_t> marked(static_cast<size_t>(count), 0);
  MarkOldChargingNodes(marked);
  tables_.nodeOrder.clear();
  tables_.nodeOrder.reserve(static_cast<size_t>(count));
  // Numbers equal positions, so position order is node-number order.
  for (int i = 0; i < count; ++i) {
    if (marked[static_cast<size_t>(i)]) tables_.nodeOrder.push_back(i);
  }
  tables_.nodeOrderFirst = static_cast<int32_t>(tables_.nodeOrder.size());
  for (int i = 0; i < count; ++i) {
    if (!marked[static_cast<size_t>(i)]) tables_.nodeOrder.push_back(i);
  }

  // The node checks run after the order is built, so a failing node leaves nodeOrder already
  // filled.
  for (int i = 0; i < count; ++i) {
    const TNode* node = tables_.graph->Node(i);
    if (!node) {
      ErrorMessage() = Sprintf("Node %d of the graph does not exist", i);
      return kMissingNode;
    }
    const TNodeStation* station = node->GetNodeStation();
    if (!station) {
      ErrorMessage() = Sprintf("Node <%s> has no node station", node->GetShortName().c_str());
      return kNodeWithoutNodeStation;
    }
    if (!station->IsRead()) {
      ErrorMessage() = Sprintf("Node station <%s> of node <%s> is not read",
                               station->GetShortName().c_str(), node->GetShortName().c_str());
      return kNodeStationNotRead;
    }
  }
  return 0;
}

void TProblem::SetBusesType(int type, std::span<const int32_t> buses) {
  // Indexes outside the e-bus types are skipped when marking, but the whole list still goes to
  // SetRoutesBusType.
  for (int32_t b : buses) {
    if (b >= 0 && b < BusCount()) tables_.buses[static_cast<size_t>(b)]->SetSpecialMark(type);
  }
  SetRoutesBusType(buses);
}

}  // namespace fleetplan
