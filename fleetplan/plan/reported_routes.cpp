// The walk of the reports over the plan's routes with e-buses.
#include "fleetplan/plan/solution.h"

namespace fleetplan {

// Moves index_ forward to the first generated route, from the current one, that has pairs whose
// NumberSum is positive. It stops at n_routes_gen_ when none is left.
void TSolution::ReportedRouteIterator::SkipUnreported() {
  const TSolution& plan = *plan_;
  for (; index_ < plan.n_routes_gen_; ++index_) {
    const int count = plan.n_r_b_[static_cast<size_t>(index_)];
    if (count > 0 && plan.NumberSum(plan.routeFirst_[static_cast<size_t>(index_)], count) > 0) return;
  }
}

// Spans cover the route's pairs [first, first+count) in NV_rb_ and ind_b_rb_ and point into the
// plan, so they hold only while those arrays are unchanged. The route is taken from its first
// pair.
TSolution::ReportedRoute TSolution::ReportedRouteIterator::operator*() const {
  const TSolution& plan = *plan_;
  const size_t i = static_cast<size_t>(index_);
  const int first = plan.routeFirst_[i];
  const int count = plan.n_r_b_[i];
  const size_t begin = static_cast<size_t>(first), size = static_cast<size_t>(count);
  return ReportedRoute{index_,
                       first,
                       count,
                       plan.MutableRoute(plan.ind_r_rb_[begin]),
                       std::span<const float>(plan.NV_rb_).subspan(begin, size),
                       std::span<const int32_t>(plan.ind_b_rb_).subspan(begin, size)};
}

}  // namespace fleetplan
