#pragma once
#include <cstdint>
#include <cstdio>
#include <iterator>
#include <span>
#include <string>
#include <vector>

namespace common {
class TElem;
}

namespace fleetplan {

class TProblem;
class TRoute;
class TGraph;
struct PlanTables;
class TSolRows;

// FromFile: a value of the file that does not fit the problem.
inline constexpr int kSolFileMismatch = -18;

// One candidate plan of the fleet planner: the electrified routes, the e-bus types serving
// each of them (the route-bus pairs), the number of e-buses of each pair (NV_rb), where and
// with which station type each pair charges (TC_rb, CT_rb), the new charging stations per
// node station (BN_jc), the transformer links (L_jt) and their cost. The plan refers to its
// problem and never owns it.
//
// Pair k belongs to route ind_r_rb[k] and e-bus type ind_b_rb[k]; the pairs of generated
// route i follow those of route i - 1 (n_r_b[i] of them). The stop entries of pair k
// (TC_rb, CT_rb) form one block of as many entries as its route has stops, blocks in pair
// order. Generated route i is identified by ind_r_rb of its first pair; a route without
// pairs is skipped everywhere.
class TSolution {
 public:
  explicit TSolution(TProblem* problem);
  // The copy: structure, numbers, stations, links and charging plan; not the generated route
  // list, the type choice or the site list. A null plan gives an empty plan without problem.
  explicit TSolution(const TSolution* other);
  TSolution(const TSolution&) = delete;
  TSolution& operator=(const TSolution&) = delete;
  ~TSolution();

  // Plans alive in this process: every construction counts one, every deletion takes it back.
  static int64_t LiveCount();

  // Back to the plan that TSolution(problem) builds, but for the arrays' storage, which it
  // keeps for the next plan to be generated in it. Every member is reset here.
  void Recycle();

  // ---- Generation (solution_generate.cpp, solution_sites.cpp) ----
  // Builds the plan by the candidate scheme of the problem's meth with seed a.
  bool Generate(int a);
  bool GenerateOrdered(int a, int mode);
  // n_add random routes, one e-bus type drawn per route (mode 1).
  bool GenerateFixed(int a);
  // A random number of random routes, a random number of e-bus types drawn per route (mode 0).
  bool GenerateDefault(int a);
  void GenerateSeeded(int a, int mode);
  bool BuildPlan(int a, int mode);
  bool GenerateAll();
  bool GenerateGiven();
  bool BuildFromCombination();
  // Multi-start: keeps the leading generated routes whose cheapest valid types fit the budgets.
  void TrimByBudget();
  // The plan of the existing fleet, checked, linked and valued (4 objectives). False when the
  // check or the link fails, else the feasibility.
  bool FromOld(float* objectives);
  bool ChooseBusTypes(int a, int mode);
  bool CollectSites();
  void MarkSiteTypes(int site);
  bool PlanCharging();
  bool CountPairs();
  void AllocArrays();
  bool FillPairs();
  // T_rb, and the per-pair and per-stop-entry tables the evaluation reads.
  void CalcPairTimes();
  // Frees the generated route list.
  void ClearRoutes();
  // Weight of e-bus type b on route r: capacity per cost per time.
  float BusWeights(int route, int bus) const;

  // ---- Evaluation (solution_fit.cpp, solution_objectives.cpp) ----
  // Randomized rounding of the position into NV_rb (written back into the position).
  bool SetPosition(float* position);
  // Fitting, capacity, intervals, stations; rewrites NV_rb, ATE_r, ATEB_r, BN_jc.
  bool Check();
  bool FitCounts();
  bool FitSingleCount(int pair, float& capitalBudget, float& operatingBudget);
  bool FitRouteCounts(int first, int count, float& capitalBudget, float& operatingBudget);
  bool CheckCapacity() const;
  bool CalcIntervals();
  void CalcIntervalsEBus();
  // Both of them in one pass (ATEB_r, then ATE_r from the same sums); the result of CalcIntervals.
  bool CalcBothIntervals();
  bool CalcStations();
  // Objective vector (value, capital cost, operating cost, and power when count is 4) of the
  // current NV_rb, BN_jc and cost_link; returns the feasibility.
  bool CalcObjectives(int count, float* objectives) const;
  bool CalcObjectives3(float* objectives) const;
  float CalcValue() const;
  float CalcCapitalCost() const;
  float CalcOperatingCost() const;
  float CalcPower() const;
  float SumStations(int kind) const;
  // Per station type the sum of BN_jc over the node stations.
  void StationColumnSums(float* sums) const;
  float CalcFuncBus(int kind) const;
  float GetLinkCost() const { return cost_link_; }
  // New-transformer and connection costs of links L over stations BN; false when a node
  // station with new stations and no old ones has other than m links.
  bool CheckTransformers(std::span<const int32_t> links, std::span<const float> stations,
                         float& transformerCost, float& connectionCost) const;
  // Served capacity of generated route i (pairs start at `first`).
  float ServedCapacity(int first, int count) const;
  float NumberSum(int first, int count) const;

  // ---- Setters of a stored subproblem result ----
  void SetBN(std::span<const float> bn);
  void SetL(std::span<const int32_t> links);
  void SetATE(std::span<const float> ate);
  void SetNV(std::span<const float> numbers);
  // A charging plan given from outside (a plan read from a file): TC_rb and CT_rb of every
  // stop entry, then the pair times and tables.
  void SetChargingPlan(std::span<const int32_t> types, std::span<const float> times);
  // Link step of TSubProblemLink: clears L_jt (only the entries set) and cost_link.
  void ClearLinks();
  // Sets L_jt to 1 at the listed entries (j * transformers + t).
  void SetLinks(std::span<const int32_t> entries, float cost);
  // The L_jt entries that are set (ascending when SetL set them, else in linking order).
  const std::vector<int32_t>& LinkEntries() const { return linkEntries_; }

  // The duplicate test of the outer iterations: equal numbers per route and e-bus type (pairs
  // with NV_rb > 0) and equal links.
  bool IsEqual(const TSolution& other) const;

  // ---- The routes that the reports show (reported_routes.cpp) ----
  // A generated route with e-buses: the NV_rb of its pairs sum above 0.
  struct ReportedRoute {
    int index;                          // generated route i: its entry of ATE_r and n_r_b
    int first;                          // its first pair
    int count;                          // its pairs, n_r_b[i]
    TRoute& route;                      // the problem's route
    std::span<const float> numbers;     // NV_rb of its pairs
    std::span<const int32_t> busTypes;  // ind_b_rb of its pairs
  };
  class ReportedRouteIterator {
   public:
    ReportedRouteIterator(const TSolution& plan, int index) : plan_(&plan), index_(index) { SkipUnreported(); }
    ReportedRoute operator*() const;
    ReportedRouteIterator& operator++() {
      ++index_;
      SkipUnreported();
      return *this;
    }
    bool operator==(std::default_sentinel_t) const { return index_ >= plan_->n_routes_gen_; }

   private:
    void SkipUnreported();
    const TSolution* plan_;
    int index_;
  };
  struct ReportedRouteRange {
    const TSolution& plan;
    ReportedRouteIterator begin() const { return ReportedRouteIterator(plan, 0); }
    std::default_sentinel_t end() const { return {}; }
  };
  // The generated routes with e-buses, in generation order.
  ReportedRouteRange ReportedRoutes() const { return ReportedRouteRange{*this}; }

  // ---- Reports (solution_report.cpp, solution_json.cpp) and the ".sol" file ----
  // The text report, or with `json` the plan's JSON object; returns the plan's value. Both
  // first recompute the objectives, the served capacities, the conventional vehicles still
  // operated and the traffic intervals. With prn_sol bit 16 the text report also writes
  // the ".sol" file `solFile` (when given). Nothing without a file.
  float Print(std::FILE* file, const char* title, const std::string& solFile, bool json);
  float PrintText(std::FILE* file, const char* title, const std::string& solFile);
  float PrintJson(std::FILE* file);
  // The plan's arrays and objectives (value, capital cost, operating cost), one line per
  // array, then the data directory and the settings echo. 1; -1 without a file (name).
  int WriteSolFile(std::FILE* file, const float* objectives) const;
  // -2 when the file cannot be created, -3 when it could not be written whole.
  int WriteSolFileName(const std::string& fileName, const float* objectives) const;
  // WriteSolFileName with the plan's objectives (or those given); a file that cannot be
  // created or written whole is named in "errors.out".
  void WriteReportedSolFile(const std::string& fileName, const float* objectives = nullptr) const;
  // Reads a ".sol" file into the plan (solution_file_read.cpp): 1, a negative code (below),
  // the verdict of CheckAsRead on a whole plan (0 with the failing check in `message`), or,
  // for a file without station or link rows, the verdict of the evaluation (1 feasible, 0 not). Every value is checked against the problem before it is used; the text of a
  // failure goes to `message` (when given). `structureOnly` reads the lines up to CT_rb.
  int FromFile(std::FILE* file, bool structureOnly, std::string* message = nullptr);
  // A plan read whole, judged as the evaluation judges a plan (solution_file_check.cpp): whole
  // station counts of allowed types within their bounds, the capacity and interval checks, no
  // fewer stations than its stops need, links only at node stations with new stations, and
  // the objectives within their bounds. 1, or 0 with the first failing check in `why`. The
  // plan's numbers, stations and links stay as read.
  int CheckAsRead(std::string* why);
  // FromFile of the file at `path` (whole, or the structure only); -1 when it cannot be opened.
  int FromFileName(const std::string& path, std::string* message = nullptr);
  int GenFromFileName(const std::string& path, std::string* message = nullptr);
  // The plan's evaluation at the given numbers (rounding, checks, transformer link, objectives);
  // 1 when feasible, else 0. The plan keeps what the evaluation left.
  int CheckBySubProblem(std::span<const float> numbers);

  // ---- Paper rows (solution_latex.cpp): LaTeX table rows, each ending in " \\ \hline" ----
  // Routes and node stations are named by their short names, or with prn_sol bit 4 by their
  // full names; `separator` joins the names of a list (callers pass ',').
  // The names of the routes with e-buses; returns the text's length.
  int LatexRouteList(std::string& text, char separator) const;
  // The route list with value, capital cost and operating cost, then the costs' deviation
  // from their bounds in percent (0 for a zero bound).
  void LatexCosts(std::FILE* file, char separator) const;
  // "Solution", then the rows of LatexStations, LatexRoutes and LatexDepartures, after the
  // served capacities and the conventional vehicles still operated are recomputed.
  void PrintLatex(std::FILE* file, char separator);
  // Appended to `text`: per node station with stations, its old and new stations per type
  // and the routes charging there (only when some route charges there).
  void LatexStations(std::string& text, char separator) const;
  // Per route with e-buses: its old e-buses, new e-buses and conventional vehicles still
  // operated.
  void LatexRoutes(std::string& text) const;
  // Per route with e-buses: the order of its departures.
  void LatexDepartures(std::string& text) const;

  // ---- Debug listings (solution_print.cpp) ----
  void PrintArrays(std::FILE* file, const char* title = nullptr) const;
  int ArraysToText(std::string& text, int size, const char* title = nullptr) const;
  void PrintSubResults(std::FILE* file, std::span<const float> bn, std::span<const int32_t> links,
                       std::span<const float> numbers, const char* title = nullptr) const;
  void PrintPossible(std::FILE* file, const char* title = nullptr) const;
  void PrintGen(std::FILE* file, const char* title = nullptr) const;

  // ---- Data ----
  TProblem* Problem() const { return problem_; }
  int n_var_sub() const { return n_var_sub_; }
  int n_routes_gen() const { return n_routes_gen_; }
  int n_r_b_st() const { return n_r_b_st_; }
  int n_v_st_gen() const { return n_v_st_gen_; }
  const std::vector<float>& NV_rb() const { return NV_rb_; }
  const std::vector<float>& T_rb() const { return T_rb_; }
  const std::vector<int32_t>& TC_rb() const { return TC_rb_; }
  const std::vector<float>& CT_rb() const { return CT_rb_; }
  const std::vector<int32_t>& ind_r_rb() const { return ind_r_rb_; }
  const std::vector<int32_t>& ind_b_rb() const { return ind_b_rb_; }
  const std::vector<int32_t>& n_r_b() const { return n_r_b_; }
  const std::vector<float>& BN_jc() const { return BN_jc_; }
  const std::vector<int32_t>& L_jt() const { return L_jt_; }
  const std::vector<float>& ATE_r() const { return ATE_r_; }
  const std::vector<float>& ATEB_r() const { return ATEB_r_; }
  const std::vector<int32_t>& PS_vc() const { return PS_vc_; }
  const std::vector<int32_t>& ind_routes_gen() const { return ind_routes_gen_; }
  const std::vector<int32_t>& ind_rb() const { return ind_rb_; }
  const std::vector<int32_t>& ind_v_st() const { return ind_v_st_; }
  // First stop entry of each pair.
  const std::vector<int32_t>& PairStops() const { return pairStop_; }
  // The BN_jc cells (j x station types + c, ascending) that hold every non-zero entry, when
  // BN_jc was last set by CalcStations; otherwise null (any cell may be non-zero).
  const std::vector<int32_t>* LoadedStationCells() const { return bnConfined_ ? &stationCells_ : nullptr; }
  // Node station j and station type c of each of those cells.
  const std::vector<int32_t>& StationCellNodes() const { return cellStation_; }
  const std::vector<int32_t>& StationCellTypes() const { return cellType_; }
  int StationTypes() const { return stationTypes_; }
  int NodeStationCount() const { return nodeStations_; }
  int TransformerCount() const { return transformers_; }

 private:
  void SetDims();
  // Steps of FromFile (solution_file_read.cpp): 0 or the code of the failing row.
  int ReadFileName(const std::string& path, bool structureOnly, std::string* message);
  int ReadStructure(TSolRows& rows);
  int CheckBlocks(TSolRows& rows) const;
  int CheckChargingTypes(TSolRows& rows) const;
  int CheckChargingTimes(TSolRows& rows) const;
  int ReadStationsAndLinks(TSolRows& rows);
  const PlanTables& Tables() const;
  const TRoute& Route(int r) const;
  TRoute& MutableRoute(int r) const;
  // Interval of one route from its old e-buses, its pairs (x truncated when `truncate`) and,
  // with `vehicles`, its conventional vehicles still operated.
  float RouteInterval(int first, int count, bool truncate, bool vehicles) const;
  // Generation steps.
  // The fitting's SetOperatedVehicles, remembering the capacity it was called with.
  void SetOperated(TRoute& route, float passengers);
  bool AddSite(int node);
  bool IsSite(int node) const { return pos_v_st_[static_cast<size_t>(node)] >= 0; }
  int NextChargeStop(int route, int bus, int position, int current, int start, int from,
                     std::vector<int32_t>& candidates);
  int PickLaterStop(std::span<const int32_t> candidates, int from);
  int PickBusType(int route, std::vector<int32_t>& candidates);
  int ChooseStationType(int site, int stop, int bus) const;
  bool StopTypeUsable(int route, int stopIndex, int stationType, int bus) const;
  bool WalkChargeStops(int route, int bus, int position);
  void ResetSites();
  // Report steps: served capacities into the routes, the conventional vehicles still
  // operated beside them, the traffic intervals.
  void PrepareReport();
  // Short name, or the full name when the short one is missing or prn_sol has bit 4.
  const std::string& ShownName(const common::TElem* elem) const;
  // The paper rows' name: the short name, or the full name with prn_sol bit 4.
  std::string PaperName(const common::TElem& elem) const;
  // Per transformer: whether a node station is linked to it, and its demand (used power plus
  // the power of the new stations of the node stations linked to it). One pass over the links.
  struct TransformerLoads {
    std::vector<char> linked;
    std::vector<float> demand;
  };
  TransformerLoads Loads() const;
  int NewStations(int j, int c) const;
  bool HasLinks(int j) const;
  bool Linked(int j, int t) const;

  TProblem* problem_ = nullptr;
  const TGraph* graph_ = nullptr;
  // The model's notation (r route, b e-bus type, j node station, c station type, t
  // transformer, v graph node; times in the route tables' unit).
  // Per generated route: the traffic interval with its e-buses, old e-buses and conventional
  // vehicles still operated (ATE_r), and with its e-buses and old e-buses only (ATEB_r).
  std::vector<float> ATE_r_;
  std::vector<float> ATEB_r_;
  std::vector<float> NV_rb_;     // per pair: number of e-buses (whole once rounded; 0 unused)
  std::vector<int32_t> PS_vc_;   // site row x station types: 1 where a station of type c is possible
  std::vector<float> BN_jc_;     // node stations x station types: number of new charging stations
  std::vector<int32_t> L_jt_;    // node stations x transformers: > 0 where j is linked to t
  std::vector<int32_t> TC_rb_;   // per stop entry: station type charged at, -1 none
  int n_r_b_st_ = 0;             // stop entries: the pairs' route stops summed
  std::vector<float> CT_rb_;     // per stop entry: charging time (0 where TC_rb is -1)
  std::vector<float> T_rb_;      // per pair: duration of one trip with its charging times
  std::vector<int32_t> ind_r_rb_;  // per pair: route index in the problem
  std::vector<int32_t> ind_b_rb_;  // per pair: e-bus type index in the problem
  std::vector<int32_t> n_r_b_;   // per generated route: its number of pairs
  int nodes_ = 0, transformers_ = 0, routes_ = 0, busTypes_ = 0, stationTypes_ = 0,
      nodeStations_ = 0;
  std::vector<int32_t> ind_routes_gen_;  // route indices of the generated routes, in order
  int n_routes_gen_ = 0;                 // generated routes
  std::vector<int32_t> ind_rb_;    // generated routes x e-bus types: 1 where the type is chosen
  std::vector<int32_t> ind_v_st_;  // graph nodes of the charging sites, in collection order
  int n_v_st_gen_ = 0;             // sites in ind_v_st
  std::vector<int32_t> pos_v_st_;  // per graph node: its position in ind_v_st, -1 no site
  std::vector<uint8_t> routeGenerated_;  // per route of the problem: in ind_routes_gen
  int n_var_sub_ = 0;              // route-bus pairs: the dimension of the numbers' search
  float cost_link_ = 0;            // capital cost of the transformer links

  // Tables fixed when the plan is built (CalcPairTimes), read by every evaluation.
  void SortPairOrders();
  void TableStationCells();
  std::vector<int32_t> pairStop_;      // first stop entry of each pair
  std::vector<int32_t> pairPosition_;  // position of the pair's type on its route
  std::vector<TRoute*> pairRoute_;     // the pair's route (of the problem)
  std::vector<float> pairWeight_;      // BusWeights of the pair
  std::vector<int32_t> routeFirst_;    // first pair of each generated route
  std::vector<int32_t> entryStation_;  // node station of each stop entry (-1 none)
  // Per stop entry at a depot: the charging time, the time in depot and the route's type
  // factor (1 unless typ_calc is 1); the load is (old + x) * charge / depotTime * factor,
  // multiplied before it is divided, so that a whole load stays whole. charge < 0 elsewhere.
  struct DepotShare {
    float charge = -1.0f;
    float depotTime = 0.0f;
    float factor = 1.0f;
  };
  std::vector<DepotShare> entryDepot_;
  std::vector<float> pairCapacity_, pairCapital_, pairOperating_;  // cap_b, cv_cap_b, ce_rb
  std::vector<float> routeCapacityBound_;  // per generated route: pas_r + its largest cap_b
  std::vector<int32_t> pairOrder_;     // fitting order of each route's pairs by weight
  int orderModProb_ = 0;               // the mod_prob that pairOrder_ was sorted for
  std::vector<int32_t> stationCells_;  // BN_jc cells some stop entry charges at, ascending
  std::vector<int32_t> entryCell_;     // position of each stop entry's cell in stationCells_ (-1)
  std::vector<int32_t> cellOld_;       // per station cell: nc_pc, or -1 when the type is not allowed
  std::vector<int32_t> cellUpper_;     // per station cell: uc_pc
  std::vector<int32_t> cellStation_, cellType_;  // per station cell: j and c
  bool bnConfined_ = false;            // BN_jc is zero outside stationCells_
  // Work of the fitting (per e-bus type) and of the station count.
  std::vector<float> workCapacity_, workCapital_, workOperating_, workKey_;
  std::vector<int32_t> workOrder_;
  // Per generated route the capacity that the fitting last computed its conventional
  // vehicles for (NaN: not computed in this fitting); operatedFor_ the route being fitted.
  std::vector<float> routeOperatedFor_;
  float operatedFor_ = 0;
  std::vector<int32_t> touched_;       // stationCells_ positions loaded in this evaluation
  std::vector<int32_t> linkEntries_;   // L_jt entries set
};

// Score of a plan in the single-objective iteration: value + 0.5 x (capital cost / ucc +
// operating cost / uoc); a ratio with a zero bound counts 0.
float PlanScore(const float* objectives, float ucc, float uoc);

}  // namespace fleetplan
