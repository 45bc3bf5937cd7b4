/*
 * Builds the sparse charging model of one station type for every bus's chosen battery. Its columns
 * hold per-period charging time, per-trip SOC and curve positions, piece selectors, slacks and
 * cycle costs. ModelBuilder walks the same rows twice. The counting pass sets column bounds and
 * counts each column's nonzeros, Build turns those counts into column starts, and the filling pass
 * stores coefficients, right sides, senses and the objective. Piecewise functions become one-sided
 * rows in the linear model, or binary piece selection in the mixed-integer model. SetCapacity
 * later writes the per-period charger limit into the capacity rows.
 */
#include "battplan/solve/charging_model.h"

#include <algorithm>

#include "battplan/problem/battery_tables.h"
#include "battplan/solve/put_elem.h"

namespace battplan {
namespace {

constexpr double kFunctionTolerance = 0.0001;  // a one-piece relation holds within it
constexpr double kTripDrop = 0.001;            // a trip uses at least this much (linear model)

// Tags of the coefficients in the debug lines of PutElem (put_elem.h); the other rows' coefficients
// carry none.
constexpr const char* kTagChargingTime = "2 11";  // u1 - u2 + u = 0 of a stop
constexpr const char* kTagStopTime = "3 11";      // the `delta` terms of a stop's time
constexpr const char* kTagCapacity = "4 11";      // chargers per period
// Rows of a piecewise relation y = f(x).
constexpr const char* kTagFinalAbove = "1 00";    // y - f(x) >= -tolerance (also of one piece)
constexpr const char* kTagFinalBelow = "3 00";    // y - f(x) <= tolerance
constexpr const char* kTagArgument = "00";        // x - sum z_q = 0
constexpr const char* kTagOnePiece = "11";        // sum w_q = 1
constexpr const char* kTagPieceStart = "22";      // a_q w_q - z_q <= 0
constexpr const char* kTagPieceEnd = "55";        // b_q w_q - z_q >= 0
constexpr const char* kTagLinearPiece = "66";     // one side of a piece (linear model)
// Rows of the cycle cost.
constexpr const char* kTagCycleArgument = "77";   // cyc - sum z_q = 0
constexpr const char* kTagCycleOnePiece = "88";   // sum w_q = 1
constexpr const char* kTagCyclePiece = "99";      // a_q w_q - z_q <= 0, b_q w_q - z_q >= 0

const TBattery& ChosenBattery(const BatteryTables& tables, const TEBus& ebus) {
  return *tables.batteries[static_cast<size_t>(ebus.GetChosenBattery())];
}

// True for a cycle-cost function that the model can use.
const TLinearPieceWiseFunction* CycleCost(const TBattery& battery) {
  const TLinearPieceWiseFunction* g = battery.CostFunction();
  // Null when the battery has no cost function, when it fails Valid, or when it has no pieces;
  // callers then add no cost rows or terms for that battery.
  return g && g->Valid() && g->Count() > 0 ? g : nullptr;
}

// The walk over the rows that both passes make, so that they cannot differ. In the counting
// pass (FormBounds) it sets bounds and types and counts coefficients (CountElem); in the
// filling pass (FormRows) it stores coefficients (PutElem), right sides, senses and the
// objective.
class ModelBuilder {
 public:
  ModelBuilder(const BatteryTables& tables, int station, const ModelOptions& options, TChargingModel& model)
      : tables_(tables), station_(station), options_(options), model_(model), layout_(model.layout) {}

  void Build();

 private:
  void Layout();
  void Walk();
  void Bounds();
  void FormFuncRows(int x, int y, const TLinearPieceWiseFunction& f, bool trip);
  void FormCycleCostRows(int ebus, const TBattery& battery);
  void Objective();

  // Puts one coefficient (PutElem) into the current row; `tag` names the kind of row in the
  // debug lines.
  void Elem(int col, double value, const char* tag = "");
  // The same coefficient for the columns first .. first + count - 1 (PutElem3).
  void Elems(int first, int count, double value, const char* tag);
  void EndRow(char sense, double rhs) {
    if (fill_) {
      model_.sense[static_cast<size_t>(row_)] = sense;
      model_.rhs[static_cast<size_t>(row_)] = rhs;
    }
    ++row_;
  }
  // Writes only in the counting pass, and a later call overwrites an earlier one for the same
  // column, so a delta that Bounds fixed at 0 can be reopened by the stop-time rows.
  void Bound(int col, double lo, double hi, char type = 'C') {
    if (fill_) return;
    const size_t c = static_cast<size_t>(col);
    model_.lb[c] = lo, model_.ub[c] = hi, model_.ctype[c] = type;
  }
  // A function maps its argument onto its domain: the bounds narrow, never widen.
  void Narrow(int col, double lo, double hi) {
    if (fill_) return;
    auto& l = model_.lb[static_cast<size_t>(col)];
    auto& u = model_.ub[static_cast<size_t>(col)];
    l = std::max(l, lo), u = std::min(u, hi);
    if (l > u) l = u;  // disjoint: the column is pinned, and the rows tell it is infeasible
  }
  void Obj(int col, double value) {
    if (fill_) model_.obj[static_cast<size_t>(col)] = value;
  }

  const BatteryTables& tables_;
  int station_;
  const ModelOptions& options_;
  TChargingModel& model_;
  ModelLayout& layout_;
  // False in the counting pass, true in the filling pass; each helper acts only in its own pass.
  bool fill_ = false;
  ElemArrays arrays_;  // the filling pass's view of the model's arrays
  std::vector<double> dense_;  // the dense copy of ModelOptions::denseCheck
  int row_ = 0;
  // The next unused selector column; Walk resets it so that both passes hand out the same columns.
  int selector_ = 0;
};

void ModelBuilder::Layout() {
  const auto& ebuses = tables_.ebuses;
  const int n = static_cast<int>(ebuses.size());
  const bool mip = !options_.lp;
  // Reset first so that the per-bus vectors below start empty when a model is rebuilt.
  layout_ = ModelLayout{};
  layout_.periods = tables_.periods.Count();
  // Each bus gets periods + 1 delta columns: one per period, plus the one at index K that Bounds
  // ties to the overnight gap.
  layout_.deltaCols = n * (layout_.periods + 1);
  int col = layout_.deltaCols;
  for (const auto& e : ebuses) {
    const int ns = static_cast<int>(e->GetTrips().size());
    layout_.stopStart.push_back(col);
    layout_.trips.push_back(ns);
    // Five columns per trip (the two SOCs, the two curve positions and the charging time U),
    // reached through the layout's accessors.
    col += 5 * ns;
  }
  layout_.firstSelector = col;
  for (const auto& e : ebuses) {
    const int ns = static_cast<int>(e->GetTrips().size());
    for (int j = 0; j < ns; ++j) {
      const TLinearPieceWiseFunction* f = e->Function(e->GetChosenPosition(), j);
      // A one-piece function needs no selectors; a trip function of p pieces takes p z and p w
      // columns in both modes.
      if (f && f->Count() > 1) col += 2 * f->Count();
    }
    const TLinearPieceWiseFunction* c = ChosenBattery(tables_, *e).ChargingFunction(station_);
    // Charging curves get selectors only in the mixed-integer model: 2p for the arrival and 2p for
    // the departure of each of the ns stops.
    if (mip && c && c->Count() > 1) col += 4 * ns * c->Count();
  }
  layout_.selectorCols = col - layout_.firstSelector;
  if (options_.relax & kRelaxSlack) layout_.firstSlack = col, col += 2 * n;
  if (options_.relax & kRelaxExcess) layout_.firstExcess = col, col += layout_.periods + 1;
  // Bit 8 of typCr turns on the cycle cost: each bus's piece columns (none for one piece) come
  // first, followed by one depth column per bus.
  if (options_.typCr & 8) {
    layout_.firstCyclePiece = col;
    for (const auto& e : ebuses) {
      const TLinearPieceWiseFunction* g = CycleCost(ChosenBattery(tables_, *e));
      const int cols = g && g->Count() > 1 ? 2 * g->Count() : 0;
      layout_.cyclePieceStart.push_back(col);
      layout_.cyclePieceCols.push_back(cols);
      col += cols;
    }
    layout_.firstCycle = col;
    col += n;
  }
  model_.numcols = col;
}

void ModelBuilder::Elem(int col, double value, const char* tag) {
  if (fill_) {
    PutElem(arrays_, row_, col, value, tag);
  } else if (col >= 0 && col < model_.numcols && value != 0) {
    ++model_.countedMatcnt[static_cast<size_t>(col)];
  }
}

void ModelBuilder::Elems(int first, int count, double value, const char* tag) {
  if (fill_) {
    PutElem3(arrays_, row_, first, first + count - 1, value, tag);
    return;
  }
  // The counting pass has no range form, so it counts the columns one by one.
  for (int col = first; col < first + count; ++col) Elem(col, value, tag);
}

void ModelBuilder::FormFuncRows(int x, int y, const TLinearPieceWiseFunction& f, bool trip) {
  const int p = f.Count();
  const auto& a = f.A();
  const auto& b = f.B();
  const auto& k1 = f.K1();
  const auto& k2 = f.K2();
  // A single piece becomes an equation held within kFunctionTolerance: for y = 2x + 3 the rows are
  // y - 2x >= 2.9999 and y - 2x <= 3.0001.
  if (p == 1) {
    for (const char sense : {'G', 'L'}) {
      const char* tag = sense == 'G' ? kTagFinalAbove : kTagFinalBelow;
      Elem(y, 1.0, tag);
      if (k1[0] != 0) Elem(x, -k1[0], tag);
      EndRow(sense, k2[0] + (sense == 'G' ? -kFunctionTolerance : kFunctionTolerance));
    }
    Narrow(x, a[0], b[0]);
    return;
  }
  if (options_.lp) {
    // One side of each piece: above every piece of a convex discharge, below every piece of
    // a concave charging curve. The trip's selector columns are kept (fixed at 0), so the
    // layout is the same in both modes.
    if (trip) {
      for (int q = 0; q < 2 * p; ++q) Bound(selector_ + q, 0, 0);
      selector_ += 2 * p;
    }
    // One row per piece, y - k1 x >= k2 for a trip and <= k2 for a charging curve; x is then
    // narrowed to the whole domain a0..b(p-1).
    for (int q = 0; q < p; ++q) {
      Elem(y, 1.0, kTagLinearPiece);
      if (k1[q] != 0) Elem(x, -k1[q], kTagLinearPiece);
      EndRow(trip ? 'G' : 'L', k2[q]);
    }
    Narrow(x, a[0], b[p - 1]);
    return;
  }
  // One piece selected by the binaries w_q; z_q carries x within it.
  const int z = selector_, w = selector_ + p;
  selector_ += 2 * p;
  // z_q runs up to its piece's end and w_q is binary. The rows below put z_q in [a_q, b_q] when
  // w_q is 1 and force it to 0 otherwise. For pieces [0,5] and [5,10] with w_1 = 1, z_0 is 0 and x
  // = z_1 lies in 5..10.
  for (int q = 0; q < p; ++q) Bound(z + q, 0, b[q]), Bound(w + q, 0, 1, 'B');
  Elem(x, 1.0, kTagArgument);
  Elems(z, p, -1.0, kTagArgument);
  EndRow('E', 0);
  Elems(w, p, 1.0, kTagOnePiece);
  EndRow('E', 1);
  for (int q = 0; q < p; ++q) {
    if (a[q] != 0) Elem(w + q, a[q], kTagPieceStart);
    Elem(z + q, -1.0, kTagPieceStart);
    EndRow('L', 0);
  }
  for (int q = 0; q < p; ++q) {
    Elem(w + q, b[q], kTagPieceEnd);
    Elem(z + q, -1.0, kTagPieceEnd);
    EndRow('G', 0);
  }
  // y equals the selected piece's k1 z + k2 w within the tolerance, because every other piece's z
  // and w are 0.
  for (const char sense : {'G', 'L'}) {
    const char* tag = sense == 'G' ? kTagFinalAbove : kTagFinalBelow;
    Elem(y, 1.0, tag);
    for (int q = 0; q < p; ++q) {
      if (k1[q] != 0) Elem(z + q, -k1[q], tag);
    }
    for (int q = 0; q < p; ++q) {
      if (k2[q] != 0) Elem(w + q, -k2[q], tag);
    }
    EndRow(sense, sense == 'G' ? -kFunctionTolerance : kFunctionTolerance);
  }
}

void ModelBuilder::FormCycleCostRows(int ebus, const TBattery& battery) {
  const TEBus& e = *tables_.ebuses[static_cast<size_t>(ebus)];
  const TLinearPieceWiseFunction* g = CycleCost(battery);
  const int cyc = layout_.firstCycle + ebus;
  if (!g) return;
  // W turns the cycle cost function into a daily cost: the battery cost times the bus's cycles,
  // divided by 365.
  const double W = static_cast<double>(battery.GetCost()) * e.GetCycles() / 365.0;
  const int p = g->Count();
  // One piece needs no rows. Its slope goes on the depth column, and its fixed intercept is kept
  // per bus for ConstantCost, written only in the filling pass.
  if (p == 1) {
    Obj(cyc, W * g->K1()[0]);
    if (fill_) model_.constantCost[static_cast<size_t>(ebus)] = W * g->K2()[0];
    Narrow(cyc, g->A()[0], g->B()[0]);
    return;
  }
  const int z = layout_.cyclePieceStart[static_cast<size_t>(ebus)], w = z + p;
  // The same piece selection as a mixed-integer function, but the cost terms go straight into the
  // objective instead of onto a y column.
  for (int q = 0; q < p; ++q) Bound(z + q, 0, g->B()[q]), Bound(w + q, 0, 1, 'B');
  Elem(cyc, 1.0, kTagCycleArgument);
  Elems(z, p, -1.0, kTagCycleArgument);
  EndRow('E', 0);
  Elems(w, p, 1.0, kTagCycleOnePiece);
  EndRow('E', 1);
  for (int q = 0; q < p; ++q) {
    if (g->A()[q] != 0) Elem(w + q, g->A()[q], kTagCyclePiece);
    Elem(z + q, -1.0, kTagCyclePiece);
    EndRow('L', 0);
  }
  for (int q = 0; q < p; ++q) {
    Elem(w + q, g->B()[q], kTagCyclePiece);
    Elem(z + q, -1.0, kTagCyclePiece);
    EndRow('G', 0);
  }
  for (int q = 0; q < p; ++q) {
    if (g->K1()[q] != 0) Obj(z + q, W * g->K1()[q]);
    if (g->K2()[q] != 0) Obj(w + q, W * g->K2()[q]);
  }
}

void ModelBuilder::Bounds() {
  const auto& ebuses = tables_.ebuses;
  const int K = layout_.periods;
  for (size_t i = 0; i < ebuses.size(); ++i) {
    const TEBus& e = *ebuses[i];
    const TBattery& battery = ChosenBattery(tables_, e);
    const int bus = static_cast<int>(i);
    const int ns = layout_.trips[i];
    // Day-period deltas start fixed at 0; the stop-time rows in Walk reopen only the periods that
    // some stop covers.
    for (int k = 0; k < K; ++k) Bound(layout_.Delta(bus, k), 0, 0);
    Bound(layout_.Delta(bus, K), 0, e.GetOvernightGap());
    double lo = battery.GetSmin(), hi = battery.GetSmax();
    // Without relaxation the SOC window is the battery's smin..smax. Slack relaxation uses the
    // wider window of the bus's left and right values, and rows 8 penalize leaving smin..smax.
    // Otherwise options.slack widens the window per bus when it holds a lower and upper pair for
    // every bus.
    if (options_.relax & kRelaxSlack) {
      lo = e.GetLeftValue(), hi = e.GetRightValue();
    } else if (options_.slack.size() >= 2 * ebuses.size()) {
      lo -= options_.slack[2 * i], hi += options_.slack[2 * i + 1];
    }
    for (int j = 0; j < ns; ++j) {
      Bound(layout_.SocBefore(bus, j), lo, hi);
      Bound(layout_.SocAfter(bus, j), lo, hi);
      Bound(layout_.U1(bus, j), 0, 24.0);
      Bound(layout_.U2(bus, j), 0, 24.0);
      Bound(layout_.U(bus, j), 0, e.GetStopTimes()[static_cast<size_t>(j)]);
    }
    if (layout_.firstSlack >= 0) {
      // Each slack covers at most how far the bus's left value lies below smin (or its right value
      // above smax), and 0 when it does not.
      Bound(layout_.firstSlack + 2 * bus, 0, std::max(0.0, static_cast<double>(battery.GetSmin()) - e.GetLeftValue()));
      Bound(layout_.firstSlack + 2 * bus + 1, 0,
            std::max(0.0, static_cast<double>(e.GetRightValue()) - battery.GetSmax()));
    }
    // The mean depth below smax, within the window of this model (0 to smax - smin in the plain one).
    if (layout_.firstCycle >= 0) Bound(layout_.firstCycle + bus, battery.GetSmax() - hi, battery.GetSmax() - lo);
  }
  if (layout_.firstExcess >= 0) {
    // Each period, including the overnight one, may take up to 24 hours of excess.
    for (int k = 0; k <= K; ++k) Bound(layout_.firstExcess + k, 0, 24.0);
  }
}

void ModelBuilder::Walk() {
  // Bounds runs before any row so that the stop-time rows can reopen the deltas it fixed.
  row_ = 0;
  selector_ = layout_.firstSelector;
  Bounds();
  const auto& ebuses = tables_.ebuses;
  const int n = static_cast<int>(ebuses.size());
  const int K = layout_.periods;
  const std::vector<float>& T = tables_.periods.t;
  // 1: trips; 2, 3: arrival and departure on the charging curve.
  for (int i = 0; i < n; ++i) {
    const TEBus& e = *ebuses[static_cast<size_t>(i)];
    for (int j = 0; j < layout_.trips[static_cast<size_t>(i)]; ++j) {
      const TLinearPieceWiseFunction* f = e.Function(e.GetChosenPosition(), j);
      // SocAfter = f(SocBefore) for each trip that has a function; a trip without one gets no
      // rows.
      if (f) FormFuncRows(layout_.SocBefore(i, j), layout_.SocAfter(i, j), *f, true);
    }
  }
  for (const bool arrival : {true, false}) {
    for (int i = 0; i < n; ++i) {
      const TEBus& e = *ebuses[static_cast<size_t>(i)];
      const TLinearPieceWiseFunction* f = ChosenBattery(tables_, e).ChargingFunction(station_);
      const int ns = layout_.trips[static_cast<size_t>(i)];
      for (int j = 0; j < ns && f; ++j) {
        // Arrival places the SOC after trip j at curve position U1. Departure places the SOC
        // before the next trip at U2, and the last stop wraps to trip 0 so the day closes on
        // itself.
        if (arrival)
          FormFuncRows(layout_.U1(i, j), layout_.SocAfter(i, j), *f, false);
        else
          FormFuncRows(layout_.U2(i, j), layout_.SocBefore(i, (j + 1) % ns), *f, false);
      }
    }
  }
  // 4: charging time of each stop along the curve.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < layout_.trips[static_cast<size_t>(i)]; ++j) {
      // Gives u = u2 - u1, the time spent moving along the curve.
      Elem(layout_.U1(i, j), 1.0, kTagChargingTime);
      Elem(layout_.U2(i, j), -1.0, kTagChargingTime);
      Elem(layout_.U(i, j), 1.0, kTagChargingTime);
      EndRow('E', 0);
    }
  }
  // 5: the charging time of a stop is spent in the periods it covers.
  for (int i = 0; i < n; ++i) {
    const TEBus& e = *ebuses[static_cast<size_t>(i)];
    const int ns = layout_.trips[static_cast<size_t>(i)];
    const auto& dep = e.DeparturePeriods();
    const auto& arr = e.ArrivalPeriods();
    auto periods = [&](int from, int to) {
      // Clamped to periods 0..K-1, so the overnight delta never enters these rows. Each delta used
      // is bounded by its period length, e.g. 0.5 for T[k] = 6.0 and T[k+1] = 6.5.
      for (int k = std::max(from, 0); k < std::min(to, K); ++k) {
        Elem(layout_.Delta(i, k), -1.0, kTagStopTime);
        Bound(layout_.Delta(i, k), 0, T[static_cast<size_t>(k) + 1] - T[static_cast<size_t>(k)]);
      }
    };
    for (int j = 0; j < ns; ++j) {
      Elem(layout_.U(i, j), 1.0);
      const int a = arr[static_cast<size_t>(j)];
      // A stop between trips spans from trip j's arrival period to the next trip's departure
      // period. The last stop runs to the end of the day, then from period 0 to the first
      // departure.
      if (j + 1 < ns) {
        periods(a, dep[static_cast<size_t>(j) + 1]);
      } else {
        periods(a, K);
        periods(0, dep[0]);
      }
      EndRow('E', 0);
    }
  }
  // 6: chargers per period.
  layout_.firstCapacityRow = row_;
  for (int k = 0; k <= K; ++k) {
    for (int i = 0; i < n; ++i) Elem(layout_.Delta(i, k), 1.0, kTagCapacity);
    // With excess relaxation, a period may exceed its charger hours at kPenalty per hour.
    if (layout_.firstExcess >= 0) Elem(layout_.firstExcess + k, -1.0, kTagCapacity);
    EndRow('L', 0);
  }
  // 7: the linear model: a trip uses energy, and standing never loses any.
  if (options_.lp) {
    for (int i = 0; i < n; ++i) {
      const int ns = layout_.trips[static_cast<size_t>(i)];
      for (int j = 0; j < ns; ++j) {
        Elem(layout_.SocBefore(i, j), 1.0);
        Elem(layout_.SocAfter(i, j), -1.0);
        // Each trip lowers SOC by at least kTripDrop, and the SOC before the next trip is at least
        // the SOC after this one.
        EndRow('G', kTripDrop);
        Elem(layout_.SocBefore(i, (j + 1) % ns), 1.0);
        Elem(layout_.SocAfter(i, j), -1.0);
        EndRow('G', 0);
      }
    }
  }
  // 8: the SOC window with slack.
  if (layout_.firstSlack >= 0) {
    for (int i = 0; i < n; ++i) {
      const TBattery& battery = ChosenBattery(tables_, *ebuses[static_cast<size_t>(i)]);
      // Takes the bus's 2*ns SOC columns as one run starting at SocBefore(i, 0).
      const int first = layout_.SocBefore(i, 0), count = 2 * layout_.trips[static_cast<size_t>(i)];
      for (int s = 0; s < count; ++s) {
        Elem(first + s, 1.0);
        Elem(layout_.firstSlack + 2 * i, 1.0);
        // soc + low slack >= smin and soc - high slack <= smax, with both slacks priced at
        // kPenalty.
        EndRow('G', battery.GetSmin());
      }
      for (int s = 0; s < count; ++s) {
        Elem(first + s, 1.0);
        Elem(layout_.firstSlack + 2 * i + 1, -1.0);
        EndRow('L', battery.GetSmax());
      }
    }
  }
  // 9, 10: the mean depth of discharge and its cost.
  if (layout_.firstCycle >= 0) {
    for (int i = 0; i < n; ++i) {
      const TBattery& battery = ChosenBattery(tables_, *ebuses[static_cast<size_t>(i)]);
      const int ns = layout_.trips[static_cast<size_t>(i)];
      Elem(layout_.firstCycle + i, 1.0);
      // cyc = smax minus the mean SocAfter over the bus's trips: for smax 90 and SocAfter values
      // 60 and 80, cyc is 20.
      for (int j = 0; j < ns; ++j) Elem(layout_.SocAfter(i, j), 1.0 / ns);
      EndRow('E', battery.GetSmax());
    }
    for (int i = 0; i < n; ++i) FormCycleCostRows(i, ChosenBattery(tables_, *ebuses[static_cast<size_t>(i)]));
  }
  Objective();
}

void ModelBuilder::Objective() {
  if (!fill_) return;
  const auto& ebuses = tables_.ebuses;
  const int n = static_cast<int>(ebuses.size());
  const int K = layout_.periods;
  const int32_t bits = options_.typCr;
  const bool costs = (bits & 8) != 0;
  // The SOC and time goals apply in the linear model, or in the mixed one without costs. Bit 1
  // overrides bits 2 and 4 and minimizes the bus's total charging time.
  if (options_.lp || !costs) {
    for (int i = 0; i < n; ++i) {
      for (int j = 0; j < layout_.trips[static_cast<size_t>(i)]; ++j) {
        if (bits & 1) break;
        if (options_.lp) {
          // The linear model raises both SOCs of every trip. The mixed one lowers the first
          // starting SOC (bit 2) and raises every SOC after a trip (bit 4).
          if (bits & 2) Obj(layout_.SocAfter(i, j), -1.0);
          if (bits & 4) Obj(layout_.SocBefore(i, j), -1.0);
        } else {
          if ((bits & 2) && j == 0) Obj(layout_.SocBefore(i, 0), 1.0);
          if (bits & 4) Obj(layout_.SocAfter(i, j), -1.0);
        }
      }
      if (bits & 1) {
        for (int k = 0; k <= K; ++k) Obj(layout_.Delta(i, k), 1.0);
      }
    }
  }
  if (layout_.firstSlack >= 0) {
    for (int s = 0; s < 2 * n; ++s) Obj(layout_.firstSlack + s, kPenalty);
  }
  if (layout_.firstExcess >= 0) {
    for (int k = 0; k <= K; ++k) Obj(layout_.firstExcess + k, kPenalty);
  }
  if (!costs) return;
  const std::vector<float>& cEi = tables_.periods.cEi;
  for (int i = 0; i < n; ++i) {
    const TBattery& battery = ChosenBattery(tables_, *ebuses[static_cast<size_t>(i)]);
    // Prices each day-period delta at energy price times the battery's rate here, only for buses
    // whose battery charges at this station. Obj overwrites rather than adds, so this replaces any
    // 1.0 from bit 1.
    if (!battery.ChargesAt(station_)) continue;
    const float rate = battery.GetRates()[static_cast<size_t>(battery.GetStationMap()[static_cast<size_t>(station_)])];
    for (int k = 0; k < K; ++k) Obj(layout_.Delta(i, k), static_cast<double>(cEi[static_cast<size_t>(k)]) * rate);
  }
}

void ModelBuilder::Build() {
  Layout();
  const size_t cols = static_cast<size_t>(model_.numcols);
  model_.obj.assign(cols, 0.0);
  model_.lb.assign(cols, 0.0);
  model_.ub.assign(cols, 0.0);
  model_.ctype.assign(cols, 'C');
  // Filled by Elem during the counting pass.
  model_.countedMatcnt.assign(cols, 0);
  model_.constantCost.assign(tables_.ebuses.size(), 0.0);
  model_.rejected = 0;
  model_.lp = options_.lp, model_.relax = options_.relax, model_.typCr = options_.typCr;
  fill_ = false;
  Walk();
  model_.numrows = row_;
  model_.matbeg.assign(cols, 0);
  int total = 0;
  // Column starts are running sums of the counts: counts 2, 0, 3 give starts 0, 2, 2 and numnz 5.
  for (size_t c = 0; c < cols; ++c) model_.matbeg[c] = total, total += model_.countedMatcnt[c];
  model_.numnz = total;
  // matcnt starts at 0 for the filling pass, and senses and right sides hold defaults until EndRow
  // sets them.
  model_.matcnt.assign(cols, 0);
  model_.matind.assign(static_cast<size_t>(total), 0);
  model_.matval.assign(static_cast<size_t>(total), 0.0);
  model_.sense.assign(static_cast<size_t>(model_.numrows), 'L');
  model_.rhs.assign(static_cast<size_t>(model_.numrows), 0.0);
  arrays_ = ElemArrays{model_.matbeg, model_.matcnt, model_.matind, model_.matval,
                       model_.numrows, model_.numcols, model_.numnz};
  arrays_.trace = options_.traceElems;
  // With denseCheck, a numrows by numcols dense copy is also handed to PutElem.
  if (options_.denseCheck) {
    dense_.assign(static_cast<size_t>(model_.numrows) * cols, 0.0);
    arrays_.dense = &dense_;
  }
  fill_ = true;
  Walk();
  model_.rejected = arrays_.rejected;
}

}  // namespace

common::SparseModel TChargingModel::View() const {
  return {numcols, numrows, obj, rhs, sense, matbeg, matcnt, matind, matval, lb, ub, ctype};
}

// The fixed part of the cycle cost, from buses whose cost function has one piece; it lies outside
// the objective.
double TChargingModel::ConstantCost() const {
  double sum = 0;
  for (double c : constantCost) sum += c;
  return sum;
}

// Counts delta columns pinned by their bounds, such as periods that no stop covers.
int TChargingModel::FixedDeltaColumns() const {
  int fixed = 0;
  for (int c = 0; c < layout.deltaCols; ++c) fixed += ub[static_cast<size_t>(c)] <= lb[static_cast<size_t>(c)];
  return fixed;
}

void BuildChargingModel(const BatteryTables& tables, int station, const ModelOptions& options, TChargingModel& model) {
  ModelBuilder(tables, station, options, model).Build();
}

// Sets each day period's capacity to charger hours, min(kPi[k], m) times the period length; kPi 3,
// m 2 and a half-hour period give 1.0. Row K and any periods past kPi's size keep their right
// side.
void SetCapacity(TChargingModel& model, std::span<const float> T, std::span<const int32_t> kPi, int m) {
  const int K = model.layout.periods;
  for (int k = 0; k < K && static_cast<size_t>(k) < kPi.size(); ++k) {
    const double len = static_cast<double>(T[static_cast<size_t>(k) + 1]) - T[static_cast<size_t>(k)];
    model.rhs[static_cast<size_t>(model.layout.firstCapacityRow + k)] = std::min(kPi[static_cast<size_t>(k)], m) * len;
  }
}

}  // namespace battplan
