// The random e-bus sets of the routes ("dm_dop.txt"), read after the import.
#include <vector>

#include "common/text/file_names.h"
#include "common/text/sprintf.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/model/route.h"
#include "platform/files.h"

namespace fleetplan {

int TProblem::ImportDmDop() {
  // Clears earlier error state so that a failure here reports only its own message.
  ResetErrorState();
  WriteError({});
  common::TableReadContext context(*this, {}, ',');
  const std::string path = context.SetFileName("dm_dop.txt");
  platform::FilePtr file = platform::OpenFile(path, "r");
  if (!file) {
    ErrorMessage() = common::CannotOpenFileMessage(path);
    WriteError(ErrorMessage(), "TProblem::ImportDmDop");
    return common::kNoFile;
  }
  // Row 1 the distance without recharging, row 2 the operating cost, per e-bus type.
  std::vector<float> distances(tables_.buses.size()), costs(tables_.buses.size());
  context.SetRows(file.get());
  std::string line;
  // Reads the distance row first, then the cost row, each sized to the e-bus count; the first bad
  // row stops the import before any route is changed.
  for (std::vector<float>* row : {&distances, &costs}) {
    int status = 0;
    context.ReadFloatRow(line, *row, status, ',', 0.0f, 0.0f, nullptr, nullptr, &ErrorMessage());
    if (status < 0) {
      WriteError(ErrorMessage() + "\nin file <" + path + ">", "TProblem::ImportDmDop");
      return status;
    }
  }
  // Routes are changed in table order. A failing route stops the loop, and the routes before it
  // keep their new e-bus sets.
  for (const auto& route : tables_.routes) {
    if (const int rc = route->RandomizeBuses(context, tables_, distances, costs); rc < 0) {
      ErrorMessage() = common::Sprintf("No new set of e-buses for route <%s>, code %d",
                                       route->GetShortName().c_str(), rc);
      WriteError(ErrorMessage(), "TProblem::ImportDmDop");
      return rc;
    }
  }
  // The route order is formed only after every route has been changed successfully.
  FormRouteOrder();
  return 0;
}

}  // namespace fleetplan
