#pragma once
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "battplan/problem/battery_tables.h"
#include "battplan/solve/solve_state.h"
#include "common/table/problem_base.h"
#include "common/table/read_context.h"
#include "common/table/table_writer.h"

namespace battplan {

// Codes of the problem as a whole.
inline constexpr int kTripUse = -801;           // a trip not listed by exactly one e-bus
inline constexpr int kRecordUnknown = -306;     // a function record names no battery or e-bus
inline constexpr int kPowerBase = -304;         // the power grid's rows: -304 .. -308
inline constexpr int kTariffBase = -310;        // the tariff grid's rows: -310 .. -314
inline constexpr int kLevelsBase = -315;        // the power levels' rows: -315 .. -319
inline constexpr int kBadGridEnds = -320;       // end points not ascending in (0, 24], last not 24
inline constexpr int kNegativeShare = -321;     // a power share or tariff below 0
inline constexpr int kBadPowerLevels = -322;    // power levels not ascending, or negative
inline constexpr int kMissingRecord = -325;     // a battery or e-bus without its function record
inline constexpr int kNoChargers = -1;          // the charging order with fewer than one charger

// Arguments of the import.
struct ImportOptions {
  bool expressions = false;  // `exp`
  char separator = ',';
  int32_t typ_cr = 24;       // bit 8: "fcbatteries.txt" is read
  bool points = false;       // `calc`: functions given as rows of points
  bool row = false;
  bool hour = false;         // trip times in hours instead of hh.mm
  float eps = 0.01f;         // not used by the import
};

// Settings of the solve that the driver stores in the problem. Their defaults are those of
// the key table of "battplan.ini" (battplan/run/battplan_settings.cpp): DefaultSolveSettings.
struct SolveSettings {
  float w = 0;
  float fiP = 0;
  float fiG = 0;
  int32_t wrt = 0;
  int32_t novel = 0;
  int32_t nit = 0;
  int32_t npt = 0;
  int32_t nit_non = 0;
  int32_t n_max_var = 0;
  int32_t prec = 0;
  int32_t m = 0;
  int32_t typ_cr = 0;
  bool lp = false;
};

// The solve's keys at the defaults of the settings file; a problem starts with them.
SolveSettings DefaultSolveSettings();

// The battery-and-charging problem of one depot.
class TProblem : public common::TProblemBase {
 public:
  explicit TProblem(std::string dataDir = {});
  ~TProblem() override;

  void Clear();

  // Reads and checks the ten tables, then forms the charging periods. 0 or a negative code;
  // on failure "errors.out" holds the message.
  int Import(const ImportOptions& options);

  // ---- Import steps (message in `out`) ----
  int ImportBatteries(char separator, std::string* out);
  int ImportBuses(char separator, std::string* out);
  int ImportBatteryFunctions(const ImportOptions& options, std::string* out);
  int ImportRoutes(char separator, std::string* out);
  int ImportTrips(char separator, std::string* out);
  int ImportFleet(char separator, std::string* out);
  int CheckTripUse(std::string* out);
  int ImportEBusFunctions(const ImportOptions& options, std::string* out);

  // ---- Charging periods ----
  void FormKPi(int station, int level);
  // Puts trip times back into the trips (SaveTripTimes, AdjustTripTimes of trip_times.h).
  void RestoreTripTimes(std::span<const float> departures, std::span<const float> arrivals);

  // ---- Writers and JSON (0 or a negative code; the message in ErrorMessage()) ----
  int PrintProblem(const std::string& fileName);
  int ToTextFiles(char separator);
  int ToJsonFiles();
  int ToJsonOne();
  int FromJson(char separator);
  int FromJsonOne(char separator);

  // ---- Restrictions ----
  // The list of the setting `batteries` (typ_pr 5, 6, 8); a message quotes the list.
  int SelectBatteries(std::string_view list, char separator, std::string* message);
  int SelectEBus(std::string_view name, std::string* message);
  int SelectBattery(std::string_view name, std::string* message);
  int ImportModFleet(char separator, std::string* message);
  // Replaces the discharge function of an e-bus's slot by the one through up to 25 points of a
  // file of row pairs (ReadPointTable), when `replace` is set, the e-bus is given (not -1) and
  // the function is valid. Whether the file was read.
  bool SetEBusFunction(bool replace, const std::string& path, int ebus, int slot, char separator);

  // ---- Solve: every station type and power level, every battery variant ----
  // 0 when a result was found and written ("solution.out", "solution.json", problem_results.h),
  // -1 otherwise. The model kind (`lp`) and the debug bits (`wrt`) come from the settings.
  int SolveAll();
  // One station type at one power level; true when a variant was solved.
  bool Solve(int level, int station);
  // The number of variants V at a station type (saturates at INT64_MAX); 0 when an e-bus has
  // no feasible battery there. Fills Kt.
  int64_t FormKt(int station);
  // Solves one battery choice (battery-list position per e-bus) for its best number of
  // chargers: that number (> 0); 0 or less when the plain model was not solved; -(i+1) when
  // the charging function of e-bus i does not fit its battery. `value` receives the variant's
  // best daily cost (DBL_MAX when none). A variant solved before in the run is answered from
  // its kept result; `whole` false: its cost is enough, its solution need not become current.
  int SolveVariant(int level, int station, std::span<const int32_t> choice, double* value, bool whole = true);
  // typ_pr 2: the overnight charging order at `m` chargers; writes to the debug log only.
  int PlanChargingOrder(std::string* message);
  const SolveState& Solved() const { return solve_; }
  // Runs `report` with the best result of the last SolveAll in place, as the result files
  // show it: the e-buses carry its batteries (and keep them afterwards), and the periods and
  // trip times are those it was solved on until `report` returns. Nothing without a result.
  void WithBestInPlace(const std::function<void()>& report);

  // ---- The tables, their periods and restrictions ----
  const BatteryTables& Tables() const { return tables_; }
  void SetTableMode(int mode) { tables_.tableMode = mode; }
  SolveSettings& Settings() { return settings_; }
  const SolveSettings& Settings() const { return settings_; }
  bool NoVariant() const { return noVariant_; }

 private:
  template <class Elem>
  int ImportFunctionRecords(std::string_view fileName, char separator, std::vector<std::unique_ptr<Elem>>& list,
                            const common::NameIndex& names, std::string_view setText, std::string* out,
                            const std::function<int(Elem&, common::TableReadContext&)>& read);
  int ImportCostFunctions(char separator, std::string* out);
  // The trips row of e-bus `ebus` in "fleet.txt" and its line (left empty when not found).
  void FleetTripRow(int ebus, std::string& row, int& line);
  int ImportPower(char separator, std::string* out);
  // A grid's two rows as read: the end points (or power levels) and the values, each with its
  // line, for the messages of the grid checks.
  struct GridRows {
    std::string ends, values;
    int endsLine = 0, valuesLine = 0;
  };
  int CheckGrid(const Grid& grid, int row, bool levels, const GridRows& rows, std::string* out);
  // The period bounds T, the shift, S_Pi and C_Ei from the trip times and the power grid.
  void FormTi();
  // Each e-bus's departure and arrival periods and its row of ind_ti_ebus (after FormTi).
  void FormEBusPeriods();
  // The periods and trip times as they stand, and back.
  TPeriodState CapturePeriods() const;
  void ApplyPeriods(const TPeriodState& state);

  int WriteData(std::string_view extension, std::string_view allIn, const char* mode, char separator,
                bool separators, int form, std::string* message);

  void ResetVariant();
  // Keeps the variant's result as the best one when it is strictly cheaper.
  void SetOpt(double value, int level, int station, std::span<const int32_t> choice);
  // The model of the current battery choice (relaxation bits, slack values two per e-bus).
  void FormModel(int relax, std::span<const double> slack = {});
  // Solves the current model with m chargers: the chargers needed (> 0), 0 when not solved or
  // nothing is charged, -1 when the solution fails the check. Keeps a cheaper solution in the
  // variant's result (`best` is its value, in and out).
  // `cutoff` (NaN: none): the solver may leave out every solution whose objective is not
  // below it (TChargerBounds::Cutoff).
  int SolveLP(int m, double* best, double cutoff = std::numeric_limits<double>::quiet_NaN());
  // The cutoff of a solve at m chargers whose result only competes on cost (NaN: none).
  double CostCutoff(int m);
  void SetChargers(int m);
  // The variant search above n_max_var (particle swarm over the feasible-battery positions).
  bool SearchBatteryVariants(int level, int station, double* value);
  // The solve without bit 16: the fewest chargers by bisection, then the relaxed models.
  int SearchChargers();
  // With bit 16: every count between the fewest and the most chargers.
  int SearchAllChargers(int level, int station);
  void SolveRelaxed(int level, int station);

  // Where the tables that Import reads came from: the text tables themselves, or the ".json"
  // files or the combined file that FromJson or FromJsonOne converted into them.
  enum class TableSource { kText, kJsonFiles, kCombinedJson };
  // The line that names the JSON record and file behind a text table that Import refused
  // (empty for tables read as text): "in record <name> of file <...>".
  std::string JsonRecordAtFault(const char* step, int code) const;

  BatteryTables tables_;
  TableSource source_ = TableSource::kText;
  std::string recordAtFault_;  // the name of the function record being read, until it is read whole
  SolveSettings settings_ = DefaultSolveSettings();
  bool noVariant_ = true;
  SolveState solve_;
};

}  // namespace battplan
