// A plan read whole from a ".sol" file, judged as the evaluation judges a plan: a file edited
// by hand (fewer stations than its stops need, a fraction of a station, far more e-buses than
// the routes take) must not be reported as a feasible plan with costs it does not have.
#include <algorithm>
#include <cmath>
#include <span>
#include <string>
#include <vector>

#include "common/table/station.h"
#include "common/text/sprintf.h"
#include "fleetplan/model/bus.h"
#include "fleetplan/model/node_station.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/plan/solution.h"

namespace fleetplan {

namespace {

int Fail(std::string* why, std::string text) {
  if (why) *why = std::move(text);
  return 0;
}

double D(float v) { return static_cast<double>(v); }

}  // namespace

int TSolution::CheckAsRead(std::string* why) {
  const auto& nodeStations = problem_->NodeStations();
  const auto& types = problem_->Stations();
  const size_t typeCount = static_cast<size_t>(stationTypes_);
  auto cellName = [&](size_t cell) {
    return common::Sprintf("type <%s> at node station <%s>", types[cell % typeCount]->GetShortName().c_str(),
                           nodeStations[cell / typeCount]->GetShortName().c_str());
  };

  // The station counts as read: whole, of a type the node station allows, within its bound.
  const std::vector<float> read = BN_jc_;
  for (size_t cell = 0; cell < read.size(); ++cell) {
    const float n = read[cell];
    if (n == 0) continue;
    if (n != std::floor(n))
      return Fail(why, common::Sprintf("%g new stations of %s is not a whole number", D(n), cellName(cell).c_str()));
    const TNodeStation& station = *nodeStations[cell / typeCount];
    const int32_t p = station.GetPositions()[cell % typeCount];
    if (p < 0) return Fail(why, common::Sprintf("%g new stations of %s, which it does not allow", D(n), cellName(cell).c_str()));
    const int32_t old = station.GetOldCounts()[static_cast<size_t>(p)];
    const int32_t upper = station.GetUpperBounds()[static_cast<size_t>(p)];
    if (static_cast<double>(old) + D(n) > upper)
      return Fail(why, common::Sprintf("%g new and %d old stations of %s, more than its bound %d", D(n), old,
                                       cellName(cell).c_str(), upper));
  }

  // The numbers of e-buses: the capacity and interval checks, with the conventional vehicles
  // still operated beside them as the evaluation forms them.
  for (int i = 0; i < n_routes_gen_; ++i) {
    const int count = n_r_b_[static_cast<size_t>(i)];
    if (count == 0) continue;
    const int first = routeFirst_[static_cast<size_t>(i)];
    TRoute& route = *pairRoute_[static_cast<size_t>(first)];
    const float served = ServedCapacity(first, count);
    if (served > routeCapacityBound_[static_cast<size_t>(i)])
      return Fail(why, common::Sprintf("the e-buses of route <%s> carry %g passengers, more than the %g it takes",
                                       route.GetShortName().c_str(), D(served), D(routeCapacityBound_[static_cast<size_t>(i)])));
    if (served > 0) route.SetOperatedVehicles(served, problem_->Tables());
  }
  if (!CalcBothIntervals()) {
    for (int i = 0; i < n_routes_gen_; ++i) {
      if (n_r_b_[static_cast<size_t>(i)] == 0) continue;
      const TRoute& route = *pairRoute_[static_cast<size_t>(routeFirst_[static_cast<size_t>(i)])];
      if (ATE_r_[static_cast<size_t>(i)] > route.ut_r())
        return Fail(why, common::Sprintf("the traffic interval %g of route <%s> is longer than its bound %g",
                                         D(ATE_r_[static_cast<size_t>(i)]), route.GetShortName().c_str(), D(route.ut_r())));
    }
  }

  // The stations that the stops need, against those read.
  const bool counted = CalcStations();
  const std::vector<float> needed = BN_jc_;
  SetBN(read);
  if (!counted) return Fail(why, "the stations that its stops need are more than a node station allows");
  for (size_t cell = 0; cell < read.size(); ++cell) {
    if (read[cell] < needed[cell])
      return Fail(why, common::Sprintf("%g new stations of %s, where its stops need %g", D(read[cell]),
                                       cellName(cell).c_str(), D(needed[cell])));
  }

  // Links only where new stations stand (the link cost counts no others).
  for (int j = 0; j < nodeStations_; ++j) {
    const auto cells = std::span<const float>(read).subspan(static_cast<size_t>(j) * typeCount, typeCount);
    if (HasLinks(j) && std::all_of(cells.begin(), cells.end(), [](float n) { return n == 0; }))
      return Fail(why, common::Sprintf("node station <%s> is linked to a transformer without new stations",
                                       nodeStations[static_cast<size_t>(j)]->GetShortName().c_str()));
  }

  // The objectives of the plan as read, against the bounds.
  float objectives[3] = {0, 0, 0};
  if (!CalcObjectives(3, objectives)) {
    const ProblemParams& params = problem_->Params();
    if (objectives[1] > params.ucc)
      return Fail(why, common::Sprintf("its capital cost %.0f is above the bound %.0f", D(objectives[1]), D(params.ucc)));
    if (objectives[2] > params.uoc)
      return Fail(why, common::Sprintf("its operating cost %.0f is above the bound %.0f", D(objectives[2]), D(params.uoc)));
    return Fail(why, "it serves no passengers");
  }
  return 1;
}

}  // namespace fleetplan
