// Tables that special methods read after the import ("ct_dop.txt", "dm_dop.txt") and the
// route and e-bus selections of the settings.
#include <cstdio>
#include <vector>

#include "common/report/debug_log.h"
#include "common/text/line_fields.h"
#include "common/text/sprintf.h"
#include "common/table/station.h"
#include "fleetplan/problem.h"
#include "fleetplan/model/route.h"
#include "platform/files.h"
#include "platform/names.h"

namespace fleetplan {
namespace {

// Short names of the list -> positions in `list` (first match). 0, -2 for an empty list, or
// ~i for the first name that no element bears ("-1" included: a selection needs elements).
int SelectByShortName(std::string_view names, char separator, common::ElemListView list,
                      std::string_view setText, std::vector<int32_t>& selection,
                      std::string* message) {
  // The selection is cleared first, and cleared again on a miss, so any failure leaves it empty
  // rather than partly filled.
  selection.clear();
  const int n = common::CountFields(names, separator);
  if (n == 0) {
    if (message)
      *message = common::Sprintf("Empty list of names%.*s", static_cast<int>(setText.size()),
                                 setText.data());
    return -2;
  }
  selection.reserve(static_cast<size_t>(n));
  size_t scan = 0, start = 0, end = 0;
  // i counts the names from 0, so a missing third name returns ~2, which is -3. Positions are
  // appended in the order the names are listed, and a repeated name adds its position again.
  for (int i = 0; common::NextField(names, separator, scan, start, end); ++i) {
    const std::string_view name = names.substr(start, end - start);
    const int position = common::FindByShortName(list, name);
    if (position < 0) {
      if (message)
        *message = common::Sprintf("Not found <%.*s>%.*s", static_cast<int>(name.size()),
                                   name.data(), static_cast<int>(setText.size()), setText.data());
      selection.clear();
      return ~i;
    }
    selection.push_back(position);
  }
  return 0;
}

// Writes the title followed by the selected short names joined by commas, as one line in a single
// fwrite. Nothing is written for a null file or an empty selection.
template <class List>
void PrintSelection(std::FILE* file, const char* title, const List& list,
                    const std::vector<int32_t>& selection) {
  if (!file || selection.empty()) return;
  std::string line = title;
  for (size_t i = 0; i < selection.size(); ++i) {
    if (i > 0) line += ',';
    // Each selection entry is used directly as an index into list; these entries come from
    // SelectByShortName.
    line += list[static_cast<size_t>(selection[i])]->GetShortName();
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file);
}

}  // namespace

// Reads one row of charging times per station type, in the order of Stations(), and hands all of
// them to every node station.
int TProblem::ImportCtDop() {
  ResetErrorState();
  WriteError({});
  const std::string path = SetFileName("ct_dop.txt");
  // Appends the path to any pending error message before logging it, then passes the status code
  // through.
  auto fail = [&](int code, const char* operation) {
    std::string message = ErrorMessage();
    if (!message.empty()) message += "\nin file <" + path + ">";
    WriteError(message, operation);
    return code;
  };
  platform::FilePtr file = platform::OpenFile(path, "r");
  if (!file) {
    ErrorMessage() = common::Sprintf("Cannot open file <%s>", path.c_str());
    WriteError(ErrorMessage(), "TProblem::ImportCtDop");
    return common::kNoFile;
  }
  // The row of station type s lands at offsets[s] of one array of all charging times.
  std::vector<int32_t> offsets(Stations().size());
  size_t total = 0;
  for (size_t s = 0; s < Stations().size(); ++s) {
    offsets[s] = static_cast<int32_t>(total);
    total += static_cast<size_t>(Stations()[s]->GetBusCount());
  }
  std::vector<float> times(total);
  std::string line;
  for (size_t s = 0; s < Stations().size(); ++s) {
    // Each row is a span sized to its station's bus count, so the reader fills exactly that
    // station's slice of times.
    const std::span<float> row(times.data() + offsets[s],
                               static_cast<size_t>(Stations()[s]->GetBusCount()));
    int status = 0;
    ReadFloatRow(file.get(), line, row, status, ',', 0.0f, 0.0f, nullptr, nullptr, &ErrorMessage());
    // The first bad row stops the import, and no node station is changed.
    if (status < 0) return fail(status, "TProblem::ImportCtDop");
  }
  // Every node station receives the whole array together with the offsets, not only its own row.
  for (const auto& node : nodeStations_) node->AddRandomTypes(*this, times, offsets);
  return 0;
}

// Reads two rows sized to the e-bus types, then has each route draw a new set of e-buses from
// them.
int TProblem::ImportDmDop() {
  ResetErrorState();
  WriteError({});
  const std::string path = SetFileName("dm_dop.txt");
  platform::FilePtr file = platform::OpenFile(path, "r");
  if (!file) {
    ErrorMessage() = common::Sprintf("Cannot open file <%s>", path.c_str());
    WriteError(ErrorMessage(), "TProblem::ImportDmDop");
    return common::kNoFile;
  }
  // Row 1 the distance without recharging, row 2 the operating cost, per e-bus type.
  std::vector<float> distances(buses_.size()), costs(buses_.size());
  std::string line;
  // Distances are read first, then costs. A failure in either row returns before any route is
  // changed.
  for (std::vector<float>* row : {&distances, &costs}) {
    int status = 0;
    ReadFloatRow(file.get(), line, *row, status, ',', 0.0f, 0.0f, nullptr, nullptr,
                 &ErrorMessage());
    if (status < 0) {
      WriteError(ErrorMessage() + "\nin file <" + path + ">", "TProblem::ImportDmDop");
      return status;
    }
  }
  // The first route that fails stops the loop. Routes before it have already been changed, and
  // FormRouteOrder is not called.
  for (const auto& route : routes_) {
    if (const int rc = route->RandomizeBuses(*this, distances, costs); rc < 0) {
      ErrorMessage() = common::Sprintf("No new set of e-buses for route <%s>, code %d",
                                       route->GetShortName().c_str(), rc);
      WriteError(ErrorMessage(), "TProblem::ImportDmDop");
      return rc;
    }
  }
  FormRouteOrder();
  return 0;
}

// An empty route set returns -1 before the list is parsed. Otherwise the result of
// SelectByShortName is returned, and on success the positions are stored in state_.selectedRoutes.
int TProblem::SelectRoutes(std::string_view list, char separator, std::string* message) {
  if (routes_.empty()) {
    if (message) *message = "There are no routes to select";
    return -1;
  }
  return SelectByShortName(list, separator, routes_, " in set of routes", state_.selectedRoutes,
                           message);
}

// This works like SelectRoutes but over buses_, and it fills state_.selectedBuses.
int TProblem::SelectBuses(std::string_view list, char separator, std::string* message) {
  if (buses_.empty()) {
    if (message) *message = "There are no e-buses to select";
    return -1;
  }
  return SelectByShortName(list, separator, buses_, " in set of buses", state_.selectedBuses,
                           message);
}

// Prints one "Routes=" line with the selected routes' short names; nothing is printed when no
// routes are selected.
void TProblem::PrintRoutes(std::FILE* file) const {
  PrintSelection(file, "Routes=", routes_, state_.selectedRoutes);
}

void TProblem::PrintBuses(std::FILE* file) const {
  PrintSelection(file, "Buses=", buses_, state_.selectedBuses);
}

}  // namespace fleetplan
