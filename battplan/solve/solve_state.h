#pragma once
// What a solve keeps between its steps: the current model and solution, the best result of
// the variant being solved, the best result over everything, and the counters.
#include <cfloat>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "battplan/problem/battery_tables.h"
#include "battplan/search/variant_cache.h"
#include "battplan/solve/charger_bounds.h"
#include "battplan/solve/charging_model.h"
#include "battplan/solve/model_cache.h"

namespace battplan {

// The charging periods as the model of a result saw them, with the trip times they came from.
struct TPeriodState : ChargingPeriods {
  std::vector<std::vector<int32_t>> departurePeriods, arrivalPeriods;  // per e-bus
  std::vector<float> departures, arrivals;                            // per trip
};

// A solved model: its solution, the chargers it needs and where it came from.
struct TSolvedModel {
  double value = DBL_MAX;  // daily cost: the solver's objective, the constants and the stations
  std::vector<double> x;
  int chargers = -1;       // chargers needed (k)
  int relax = 0;           // relaxation of the model solved (kRelaxSlack | kRelaxExcess)
  int adjustedFrom = 0;    // the relaxation whose excess moved the trip times, 0 when none
  std::shared_ptr<const TChargingModel> model;
  std::shared_ptr<const TPeriodState> periods;  // null: the problem's periods at the time
};

struct TBestResult {
  double value = FLT_MAX;
  int station = -1, level = -1;
  int kOpt = -1;  // k_opt: the chargers of the best result
  std::vector<int32_t> choice;  // battery-list position per e-bus
  TSolvedModel solved;
};

struct SolveState {
  std::shared_ptr<TChargingModel> model;
  std::vector<double> x;  // the solver's solution of `model`, one value per column
  double objval = 0, bestobjval = 0, gap = 0;  // the solver's objective value, best bound and gap
  int m = 0;  // chargers of the last SetChargers
  int station = -1, level = -1;
  int adjusting = 0;  // while the periods are the trip-time adjustment's: the relaxation that moved them

  // The variant block.
  std::vector<int32_t> kt;       // Kt: per e-bus, its batteries usable at the station type
  std::vector<int32_t> index;    // the enumeration's index vector, one entry below Kt per e-bus
  std::vector<int32_t> current;  // the variant being solved: battery-list position per e-bus
  std::vector<uint8_t> tried;    // per charger count: already solved (the search of typ_cr bit 16)
  TSolvedModel variant;
  TBestResult best;

  int64_t feasibleVariants = 0;
  int lpSolved = 0, lpFeasible = 0;
  int64_t solverMs = 0, totalMs = 0;  // time inside LPSolveProbl, and of the whole solve
  int searchCalls = 0;                // objective calls of the last variant search
  int variantsSolved = 0;             // battery variants whose models were solved
  int variantsRepeated = 0;           // variants asked for again, answered from the cache
  TVariantCache variants;             // every variant solved in this run
  TModelCache models;                 // the solver's answers for the plain models of this run
  std::vector<int32_t> modelChoice;   // the battery choice of the current model
  int modelsRepeated = 0;             // solves answered from `models`
  int lastStatus = 0;                 // the solver status of the last SolveLP
  TChargerBounds bounds;              // what the variant's solves proved about its charger counts
  double powerCost = 0;               // the daily cost of the power level being solved
  bool searching = false;             // the swarm is searching: a variant's own cost matters
  bool cutByBest = false;             // a solve of the variant was cut off by the best plan's cost
  int solvesCut = 0;                  // solves that found nothing below their cutoff
  int solvesBounded = 0;              // cost-only solves answered LP_CUTOFF from the bounds, unsolved
  std::vector<TChargerTry> tries;     // the counts tried for the variant being solved
  std::vector<std::vector<int>> searchVisits;  // per e-bus, evaluations per feasible-battery position
  std::string writtenReport;  // the "solution.out" that the last SolveAll wrote; empty when none
  // The result files of the last SolveAll that could not be created or written whole: a line
  // each. Any of them fails the run.
  std::string resultFileErrors;
  // Solves of the last SolveAll that the solver failed (a negative status: an error, not a
  // model without solution), and the message of the first; the run names them in "errors.out".
  int solverFailures = 0;
  std::string solverFailure;
};

}  // namespace battplan
