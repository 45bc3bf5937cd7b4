#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/table/name_index.h"
#include "common/table/problem_base.h"
#include "common/table/read_context.h"
#include "common/table/table_writer.h"
#include "fleetplan/problem/fleet_params.h"
#include "fleetplan/problem/fleet_tables.h"
#include "platform/files.h"

namespace common {
class TOptGauge;
class OptIter;
class MOptIter;
}

namespace fleetplan {

class TRoute;
class TSolution;
struct PlanTables;
struct TLinkWork;
struct GenerationScratch;
struct ProblPoint;
class TOuterRun;
class EvaluationObserver;

// Codes of the problem as a whole.
inline constexpr int kParamCannotWrite = -109;
inline constexpr int kStationsCannotWrite = -101;
inline constexpr int kDepotsCannotWrite = -101;
inline constexpr int kRoutesCannotWrite = -104;
inline constexpr int kERoutesCannotWrite = -107;
inline constexpr int kTooManyStationTypes = -701;
inline constexpr int kDuplicateNodeNumber = -707;
// CheckTransformers
inline constexpr int kTooFewLinks = -208;
inline constexpr int kExistingLinksNotM = -209;
inline constexpr int kExistingLinksWithoutOld = -210;
// FormOld
inline constexpr int kNodeStationNotRead = -207;
inline constexpr int kNodeWithoutNodeStation = -208;
inline constexpr int kMissingNode = -209;
// "tdepots.txt"
inline constexpr int kDepotMissingRow = -305;
inline constexpr int kDepotDuplicateRow = -306;
inline constexpr int kDepotWithoutStation = -307;
inline constexpr int kDepotRowNotDepot = -308;
inline constexpr int kDepotNotFound = -309;

// Forms of the table writers.
using common::kJsonForm;
using common::kJsonToTextForm;
using common::kTextForm;

// What the searches share and the methods change during a run.
struct SearchState {
  int32_t enumerationTotal = 0;  // combinations of the enumeration (product of enumerationCounts)
  std::array<int32_t, 2> methodIntegers{0, 0};  // two integers kept for the methods, 0 at start
  int32_t routeIndex = 0;        // route fixed by the settings (ind_route_gen)
  int32_t busIndex = -1;         // e-bus type fixed by the settings (bus_ind_gen), -1: none
  int32_t largestBusCount = 0;   // most e-buses of one type that both budgets allow
  float bestValue = 0;           // value of the best plan of the run
  int32_t realIterations = 0;    // outer iterations run
  int32_t realSubIterations = 0; // subproblem iterations run, summed over the subproblems
  int64_t evaluations = 0;  // numbers of e-buses evaluated (SubProblemObjective calls)
  float bound = 1e8f;  // 1e8: no bound
  float solutionTime = 0;        // seconds of the last solve
  std::vector<int32_t> selectedRoutes;  // route indexes of the selection (setting routes)
  std::vector<int32_t> selectedBuses;   // e-bus type indexes of the selection (setting e-buses)
  std::vector<int32_t> enumerationCounts;    // e-bus choices of each enumerated route
  std::vector<int32_t> enumerationOdometer;  // the choice of each enumerated route now
  // The routes of the enumeration: the given list of scheme 5, or every valid route.
  std::vector<int32_t> enumerationRoutes;
};

// File names of the table set, in the order of WriteData's arguments.
struct TableNames {
  std::string probl, stations, buses, cbuses, graph, transf, routes, nodes_nm, nodes_st,
      nodes_ch_time, croutes, tdepots, buses1, buses2, kroutes, eroutes;

  // The ".txt" (or ".json") names; the routes table by form_ind.
  static TableNames Text(int formInd);
  static TableNames Json(int formInd);
  // One name for every table.
  static TableNames AllIn(const std::string& name);
};

// The fleet-planning problem: one city's network, vehicles, charging places, transformers
// and routes, read from the text tables of the data directory.
class TProblem : public common::TProblemBase {
 public:
  explicit TProblem(std::string dataDir = {}, int32_t m = 0, const FleetSettings& settings = {});
  ~TProblem() override;

  // Empties every table and derived array.
  void Clear();

  // Reads and checks all tables in their fixed order. 0 or a negative code; on failure
  // "errors.out" holds the message.
  int Import(char separator);
  // Clear, then "probl.txt" alone.
  int ImportParamOnly(char separator);

  // ---- Import steps (each reads its table; the message goes to `out`) ----
  int ImportParam(char separator, std::string* out);
  // "stations.txt", and no more station types than a bit set holds.
  int ImportStations(char separator, std::string* out);
  int ImportBuses(char separator, std::string* out);
  int ImportCBuses(char separator, std::string* out);
  int ImportNodesStation(char separator, std::string* out);
  int ImportNodesStationTime(char separator, std::string* out);
  int ImportGraph(char separator, std::string* out);
  int ImportTransformers(char separator, std::string* out);
  int CheckTransformers();
  int ImportRoutes(char separator, std::string* out);
  int ImportERoutes(char separator, std::string* out);
  int ImportNodesOblige(char separator, std::string* out);
  int ImportRoutesStations(char separator, std::string* out);
  int ImportDepots(char separator, std::string* out);
  int ImportBusesType(int type, char separator, std::string* out);
  int ImportRoutesCycles(char separator, std::string* out);
  int FormMatrV();
  int FormOld();
  void FormRouteOrder();
  // Marks the listed e-bus types as special (type 1 or 2) and feasible on their routes.
  void SetBusesType(int type, std::span<const int32_t> buses);
  // A check that always passes, for callers that take a check of the problem and need none.
  bool CheckAlways() const { return true; }

  // ---- Writers: 0 or the writer's negative code (message in `message` when given) ----
  int WriteData(const TableNames& names, const char* mode, char separator, int form, bool header,
                std::string* message);
  int ToTextFiles(char separator);
  int WriteAllTables(const std::string& fileName);

  int ExportParam(char separator, const std::string& fileName, const char* mode, int form,
                  bool header, std::string* message);
  int ExportStations(char separator, const std::string& fileName, const char* mode, int form,
                     bool header, std::string* message);
  int ExportBuses(char separator, const std::string& fileName, const char* mode, int form,
                  bool header, std::string* message);
  int ExportCBuses(char separator, const std::string& fileName, const char* mode, int form,
                   bool header, std::string* message);
  int ExportBusesType(int type, char separator, const std::string& fileName, const char* mode,
                      int form, bool header, std::string* message);
  int ExportNodesOblige(char separator, const std::string& fileName, const char* mode, int form,
                        bool header, std::string* message);
  int ExportNodesStation(char separator, const std::string& fileName, const char* mode, int form,
                         bool header, std::string* message);
  int ExportNodesStationTime(char separator, const std::string& fileName, const char* mode,
                             int form, bool header, std::string* message);
  int ExportTransformers(char separator, const std::string& fileName, const char* mode, int form,
                         bool header, std::string* message);
  int ExportDepots(char separator, const std::string& fileName, const char* mode, int form,
                   bool header, std::string* message);
  int ExportRoutes(char separator, const std::string& fileName, const char* mode, int form,
                   bool header, std::string* message);
  int ExportERoutes(char separator, const std::string& fileName, const char* mode, int form,
                    bool header, std::string* message);
  int ExportRoutesStations(char separator, const std::string& fileName, const char* mode,
                           int form, bool header, std::string* message);
  int ExportRoutesCycles(char separator, const std::string& fileName, const char* mode, int form,
                         bool header, std::string* message);

  // ---- JSON twins ----
  // Every table as its ".json" file (meth 50); then also "problem.json" (meth 51).
  int ToJsonFiles();
  int ToJsonOne();
  // JSON input into text tables, all or nothing (0 or a negative code, the message in
  // "errors.out"). FromJsonOne: "problem.json" split into the ".json" files, and the
  // parameters. FromJson: the ".json" files (json 1), with `withOne` the parameters too;
  // "problem.json" is not read. FromJsonAll: all of "problem.json" (json 2).
  int FromJsonOne(char separator);
  int FromJson(char separator, bool withOne);
  int FromJsonAll(char separator);

  // ---- Parameters, special-method tables and selections (meth 20 to 26, 52 to 54) ----
  // "ct_dop.txt" (meth 20) and "dm_dop.txt" (meth 21 to 23), read after the import.
  int ImportCtDop();
  int ImportDmDop();
  // The routes (e-bus types) named in the list become the selection. 0; -1 without routes
  // (e-bus types); -2 for an empty list; ~i when name i is not found (message in `message`).
  int SelectRoutes(std::string_view list, char separator, std::string* message);
  int SelectBuses(std::string_view list, char separator, std::string* message);
  // "Routes=R1,R2\n", "Buses=B1,B2\n"; nothing without a file or a selection.
  void PrintRoutes(std::FILE* file) const;
  void PrintBuses(std::FILE* file) const;
  // "probl.txt" (when paramFile is given), then the routes table and "eroutes" of the same
  // extension (when routesFile is given). 0 or the first writer's failure.
  int WriteParamAndRoutes(std::string_view paramFile, std::string_view routesFile,
                          const char* mode, char separator, int form, bool header,
                          std::string* message = nullptr);

  // ---- Printers ----
  void PrintRoutesInfo(std::FILE* file, bool detail, const char* title = nullptr) const;
  void PrintRouteList(std::FILE* file, bool detail, std::span<const int32_t> routes,
                      const char* title = nullptr) const;

  // ---- Tables (read-only views; the import steps and the methods above change them) ----
  // All of them, as the elements read them.
  const FleetTables& Tables() const { return tables_; }
  const std::vector<std::unique_ptr<TTransformer>>& Transformers() const { return tables_.transformers; }
  const std::vector<std::unique_ptr<TNodeStation>>& NodeStations() const { return tables_.nodeStations; }
  const std::vector<std::unique_ptr<TBus>>& Buses() const { return tables_.buses; }
  int BusCount() const { return static_cast<int>(tables_.buses.size()); }
  const std::vector<std::unique_ptr<TCBus>>& CBuses() const { return tables_.cbuses; }
  const TGraph* Graph() const { return tables_.graph.get(); }
  const std::vector<std::unique_ptr<TRoute>>& Routes() const { return tables_.routes; }
  int RouteCount() const { return static_cast<int>(tables_.routes.size()); }
  // The route order, the routes with old e-buses, the order of the nodes where old e-buses
  // charge and the route-node incidence (FleetTables tells what each holds).
  const std::vector<int32_t>& RouteOrder() const { return tables_.routeOrder; }
  int32_t RoutesWithOld() const { return tables_.routesWithOld; }
  const std::vector<int32_t>& NodeOrder() const { return tables_.nodeOrder; }
  int32_t NodeOrderFirst() const { return tables_.nodeOrderFirst; }
  const std::vector<char>& Incidence() const { return tables_.incidence; }

  // ---- Before any plan (problem_validity.cpp) ----
  // True when some route has a valid e-bus type; "!!!! No bus is valid for route <%s>\n"
  // into the file for every route without one.
  bool IsValidData(std::FILE* file);
  // The same with the lines in the file of that name in the data directory.
  bool IsValidDataToFile(const std::string& fileName);
  // The capacity of the route's conventional type that stands first in its sorted order of
  // conventional types (0 without one); the route import stores it in every route.
  float FirstConvCapacity(const TRoute& route) const;
  // The largest number of e-buses of one type that both budgets allow; stored in the state.
  int32_t FormMaxBuses();

  // ---- Optimisation (candidates.cpp) ----
  // The enumeration of e-bus choices over the routes of the list (none: every valid route).
  // Returns their product, clamped to the 32-bit range.
  int32_t FormEnumeration(std::span<const int32_t> routes);
  // One outer optimisation over candidate plans; `result` gets the number of best plans
  // (single objective) or 1 when the Pareto set is not empty.
  std::unique_ptr<TOuterRun> Optimize(bool pareto, int& result, common::TOptGauge* gauge = nullptr,
                                      bool enumerate = false, std::span<const int32_t> routes = {});
  ProblPoint& Point() { return *problPoint_; }
  // One optimisation timed, its result files written (prn_sol not 0), the outer iteration
  // deleted. The result count of Optimize.
  int SolveOnce(bool pareto, common::TOptGauge* gauge = nullptr);
  // The route and e-bus type that the settings name for methods 6 to 8 (-1: none).
  void SetRouteAndBus(int32_t route, int32_t bus) {
    state_.routeIndex = route;
    state_.busIndex = bus;
  }
  void AddSubIterations(int32_t iterations) { state_.realSubIterations += iterations; }
  // The counters of real iterations and of real subproblem iterations back to 0.
  void ClearIterationCounts() {
    state_.realIterations = 0;
    state_.realSubIterations = 0;
  }
  std::vector<int32_t>& EnumerationOdometer() { return state_.enumerationOdometer; }

  // ---- Tables of the plans (plan_tables.h) ----
  // Built when a search starts; PreparePlanTables builds them only when absent.
  void BuildPlanTables();
  const PlanTables& PreparePlanTables();
  const PlanTables& GetPlanTables() const { return *planTables_; }
  void PrintTransformers(std::FILE* file, const char* title = nullptr) const;
  // Work arrays that the plans of this problem reuse rather than allocate per candidate: the
  // transformer link's (each search loads it for its plan) and the generation's. One plan
  // is generated or searched at a time.
  TLinkWork& SharedLinkWork();
  GenerationScratch& Scratch();

  const ProblemParams& Params() const { return tables_.params; }
  // Replaces the parameters (as a read "probl.txt" would; the routes are not read again).
  void SetParams(const ProblemParams& params) { tables_.params = params; }
  const FleetSettings& Settings() const { return settings_; }
  const SearchState& State() const { return state_; }
  char Separator() const { return razd_; }

  // ---- Run driver: what the method dispatch changes before a method runs ----
  // The method (it also chooses the candidate scheme).
  void SetMethod(int32_t meth) { settings_.meth = meth; }
  // Outer iterations of the next optimisation.
  void SetIterations(int32_t nit) { settings_.nit = nit; }
  // Seconds left to the optimisations (the combined methods spend it run by run).
  void SetMaxTime(float seconds) { settings_.max_time = seconds; }
  // `nov_sub`: the rounding of the searched numbers and the number of the Pareto files.
  void SetNovSub(int32_t novSub) { settings_.nov_sub = novSub; }
  // One more evaluation of a candidate's numbers (the counter of SearchState::evaluations).
  void CountEvaluation() { ++state_.evaluations; }
  // Who watches the evaluations (search/evaluation_observer.h); null: nobody, the normal case.
  void SetEvaluationObserver(EvaluationObserver* observer) { evaluationObserver_ = observer; }
  EvaluationObserver* GetEvaluationObserver() const { return evaluationObserver_; }
  // The route of methods 6 and 7 (index into the routes).
  void SetRouteIndex(int32_t route) { state_.routeIndex = route; }
  // The e-bus type of method 7 and of the candidate schemes that fix one type; -1: none.
  void SetBusIndex(int32_t bus) { state_.busIndex = bus; }
  void SetSeparator(char separator) { razd_ = separator; }
  // What the combined methods change between their runs (run/methods.h): the run's
  // objective form, the result files, the solve time and the subproblem iterations.
  void SetPareto(bool pareto) { settings_.pareto = pareto ? 1 : 0; }
  void SetPrnSol(int32_t prnSol) { settings_.prn_sol = prnSol; }
  void SetSolutionTime(float seconds) { state_.solutionTime = seconds; }
  void SetSubIterations(int32_t iterations) { state_.realSubIterations = iterations; }

  // The text report this run wrote last ("solution.out", "pareto_N.out", "solold.out", ...), else empty.
  const std::string& WrittenReport() const { return writtenReport_; }
  void NoteWrittenReport(const std::string& path) { writtenReport_ = path; }
  // The first result file of this run that could not be created or written whole, else
  // empty; the run then fails.
  const std::string& UnwrittenFile() const { return unwrittenFile_; }
  void NoteUnwrittenFile(const std::string& path) {
    if (unwrittenFile_.empty()) unwrittenFile_ = path;
  }
  // What the result writers keep of the run they write: its iterations and best value.
  void SetRealIterations(int32_t iterations) { state_.realIterations = iterations; }
  void SetBestValue(float value) { state_.bestValue = value; }

  // The settings echo (run/settings_echo.cpp): mode 1 the problem statements; any other
  // mode the settings, or for meth 15 the solution file `fileName`, for meth 10 the note of
  // the old e-buses. Nothing without a file.
  void PrintSettings(std::FILE* file, bool pareto, int mode, const std::string& fileName) const;
  void PrintSettingsToFile(const std::string& path, bool pareto, int mode, const std::string& fileName) const;

 private:
  // Route-table parts of the steps above (with the route tables).
  void ClearRoutes();
  // Marks the graph positions of the stops where old e-buses charge (FormOld).
  void MarkOldChargingNodes(std::vector<uint8_t>& marked) const;
  // Makes the listed e-bus types feasible on every route where they are eligible.
  void SetRoutesBusType(std::span<const int32_t> buses);
  // One route of PrintRoutesInfo / PrintRouteList.
  void PrintRouteInfo(std::FILE* file, bool detail, const TRoute& route) const;

  // The tables read and what is derived from them.
  FleetTables tables_;
  FleetSettings settings_;
  SearchState state_;
  EvaluationObserver* evaluationObserver_ = nullptr;
  std::unique_ptr<PlanTables> planTables_;
  std::unique_ptr<TLinkWork> linkWork_;
  std::unique_ptr<GenerationScratch> scratch_;
  std::unique_ptr<ProblPoint> problPoint_;
  char razd_ = ',';  // separator of the fields of the text tables (setting razd)
  std::string writtenReport_;
  std::string unwrittenFile_;
};

}  // namespace fleetplan
