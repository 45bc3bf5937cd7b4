// What must hold before any plan is generated: some route has a valid e-bus type, and the
// largest number of e-buses of one type that the budgets allow.
#include <cmath>
#include <limits>

#include "common/text/file_names.h"
#include "fleetplan/plan/float_to_int.h"
#include "fleetplan/model/route.h"
#include "fleetplan/problem/problem.h"
#include "platform/files.h"

namespace fleetplan {

// Returns true when at least one route passes its own IsValidData check. Each failing route is
// reported to file when a file is given.
bool TProblem::IsValidData(std::FILE* file) {
  bool any = false;
  for (const auto& route : tables_.routes) {
    int status = 0;
    if (route->IsValidData(tables_, status)) {
      any = true;
    } else if (file) {
      std::fprintf(file, "!!!! No bus is valid for route <%s>\n", route->GetName().c_str());
      std::fflush(file);
    }
  }
  return any;
}

// The report file is opened in DataDir with mode "w", so an earlier report is overwritten.
bool TProblem::IsValidDataToFile(const std::string& fileName) {
  platform::FilePtr file = platform::OpenFile(common::MakeFileName(DataDir(), fileName), "w");
  return IsValidData(file.get());
}

// For each e-bus type offered by some route, the cap is min(floor(ucc / capital cost), floor(uoc /
// cheapest ce_rb over the offering routes)). For example, ucc 1000 and capital cost 300 give 3,
// and uoc 500 with cheapest 200 gives 2, so that type allows 2. The largest cap is stored in
// largestBusCount; it is 0 when no type is offered.
int32_t TProblem::FormMaxBuses() {
  int32_t largest = 0;
  for (int b = 0; b < BusCount(); ++b) {
    float cheapest = std::numeric_limits<float>::infinity();
    bool offered = false;
    for (const auto& route : tables_.routes) {
      const int32_t position = route->GetBusPositions()[static_cast<size_t>(b)];
      if (position < 0) continue;
      offered = true;
      cheapest = std::min(cheapest, route->ce_rb()[static_cast<size_t>(position)]);
    }
    if (!offered) continue;
    const float capital = std::floor(tables_.params.ucc / tables_.buses[static_cast<size_t>(b)]->GetCapitalCost());
    const float operating = std::floor(tables_.params.uoc / cheapest);
    // Infinite or NaN bounds, such as from a zero cost, skip the type instead of setting the
    // result.
    if (!std::isfinite(capital) || !std::isfinite(operating)) continue;
    largest = std::max(largest, ClampToInt(std::min(capital, operating)));
  }
  state_.largestBusCount = largest;
  return largest;
}

}  // namespace fleetplan
