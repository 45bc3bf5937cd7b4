#pragma once
// The charging model of one battery variant at one charging-station type: a linear or
// mixed-integer program over the charging periods of the day, held as sparse column-major
// arrays (one struct of vectors, so that a result can keep the model it came from).
#include <cstdint>
#include <span>
#include <vector>

#include "common/lp/sparse_model.h"

namespace battplan {

struct BatteryTables;

// Relaxation modes of the model (bits).
inline constexpr int kRelaxSlack = 1;   // the SOC window may be left, at a penalty per kWh
inline constexpr int kRelaxExcess = 2;  // the charger capacity may be exceeded, at a penalty per hour
inline constexpr double kPenalty = 10000.0;

struct ModelOptions {
  bool lp = false;               // pure linear program (the `meth` != 1 mode)
  int relax = 0;                 // kRelaxSlack | kRelaxExcess
  int32_t typCr = 24;            // objective bits 1, 2, 4, 8
  std::span<const double> slack; // empty, or two per e-bus: how far the SOC window is widened below and above
  bool traceElems = false;       // every stored coefficient to the debug log (PutElemTrace); the solve never asks
  // Debugging: a dense copy of the whole matrix (rows x columns values) checks that no place is
  // given two values (PutElem); the solve never asks.
  bool denseCheck = false;
};

// Where the blocks of columns start. Columns of e-bus i: its `delta` (K + 1 columns) from
// i x (K + 1); its stop block from stopStart[i]: SOC before trip j at 2j, after it at 2j + 1,
// the positions on the charging curve u1, u2 of stop j at 2ns + 2j, 2ns + 2j + 1, and the
// charging time u of stop j at 4ns + j.
struct ModelLayout {
  int periods = 0;    // K: the charging periods of the day
  int deltaCols = 0;  // the `delta` columns: hours that an e-bus charges in a period, (K + 1) per e-bus
  std::vector<int> stopStart;  // per e-bus: its first SOC column (kWh)
  std::vector<int> trips;      // ns per e-bus: its trips, and so its stops
  int firstSelector = 0, selectorCols = 0;
  int firstSlack = -1;      // 2 per e-bus (below, above the window)
  int firstExcess = -1;     // K + 1
  int firstCyclePiece = -1; // the e-buses' cycle-cost selectors, e-bus after e-bus
  std::vector<int> cyclePieceStart, cyclePieceCols;  // per e-bus (0 columns: one piece or none)
  int firstCycle = -1;      // one `cyc` per e-bus: its cycle cost (cost per day)
  int firstCapacityRow = 0;

  int Delta(int ebus, int k) const { return ebus * (periods + 1) + k; }
  int SocBefore(int ebus, int j) const { return stopStart[static_cast<size_t>(ebus)] + 2 * j; }
  int SocAfter(int ebus, int j) const { return SocBefore(ebus, j) + 1; }
  int U1(int ebus, int j) const { return stopStart[static_cast<size_t>(ebus)] + 2 * trips[static_cast<size_t>(ebus)] + 2 * j; }
  int U2(int ebus, int j) const { return U1(ebus, j) + 1; }
  int U(int ebus, int j) const { return stopStart[static_cast<size_t>(ebus)] + 4 * trips[static_cast<size_t>(ebus)] + j; }
};

// The solver's arrays, column-major as LPSolveProbl takes them.
struct TChargingModel {
  int numcols = 0, numrows = 0, numnz = 0;  // columns, rows, stored coefficients
  std::vector<double> obj;                  // objective coefficient of each column (daily cost per unit)
  std::vector<double> rhs;                  // right side of each row
  std::vector<double> lb, ub;               // bounds of each column
  std::vector<double> matval;               // the coefficients, column after column
  std::vector<char> sense;                  // per row: 'L' (<=), 'E' (=) or 'G' (>=)
  std::vector<char> ctype;                  // per column: 'C' continuous or 'B' binary
  std::vector<int> matbeg, matcnt;          // per column: its first coefficient in matval, and their count
  std::vector<int> matind;                  // the row of each coefficient
  std::vector<int> countedMatcnt;  // the coefficients per column as the counting pass saw them
  ModelLayout layout;
  // The constant part of each e-bus's one-piece cycle cost (weight x intercept): paid
  // whatever the solution, so it stays outside the program.
  std::vector<double> constantCost;
  int rejected = 0;  // coefficients refused (a zero value, a row twice in a column, ...)
  bool lp = false;
  int relax = 0;
  int32_t typCr = 0;

  common::SparseModel View() const;
  double ConstantCost() const;
  // Columns fixed at 0 among the `delta` block.
  int FixedDeltaColumns() const;
};

// Builds the model of the current battery choice (TEBus::SetBattery and
// SetChargingFunction done) at station type `station`, over the tables' current periods.
// Two passes walk the same rows: the first counts each column's coefficients, the second
// stores them. The capacity rows get their right sides from SetCapacity.
void BuildChargingModel(const BatteryTables& tables, int station, const ModelOptions& options, TChargingModel& model);

// Right side of capacity row k (k < K): min(K_Pi[k], m) x the period's length.
void SetCapacity(TChargingModel& model, std::span<const float> T, std::span<const int32_t> kPi, int m);

}  // namespace battplan
