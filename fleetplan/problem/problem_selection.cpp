// The route and e-bus selections of the settings, and their printers.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/text/line_fields.h"
#include "common/text/quoted_row.h"
#include "common/text/sprintf.h"
#include "common/table/station.h"
#include "fleetplan/problem/problem.h"
#include "fleetplan/model/route.h"
#include "platform/names.h"

namespace fleetplan {
namespace {

// Short names of the list -> positions in `list` (first match). 0, -2 for an empty list, or
// ~i for the first name that no element bears ("-1" included: a selection needs elements).
// With `unique`, a name given twice is refused at its second occurrence (~i): the element
// would count twice.
int SelectByShortName(std::string_view names, char separator, common::ElemListView list,
                      std::string_view setText, bool unique, std::vector<int32_t>& selection,
                      std::string* message) {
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
  for (int i = 0; common::NextField(names, separator, scan, start, end); ++i) {
    const std::string_view name = names.substr(start, end - start);
    const int position = common::FindByShortName(list, name);
    if (position < 0) {
      if (message)
        *message = common::Sprintf("Not found <%s>%.*s", common::QuotedRow(name).c_str(),
                                   static_cast<int>(setText.size()), setText.data());
      selection.clear();
      return ~i;
    }
    if (unique && std::find(selection.begin(), selection.end(), position) != selection.end()) {
      if (message)
        *message = common::Sprintf("Duplicate name <%s>%.*s", common::QuotedRow(name).c_str(),
                                   static_cast<int>(setText.size()), setText.data());
      selection.clear();
      return ~i;
    }
    selection.push_back(position);
  }
  return 0;
}

template <class List>
void PrintSelection(std::FILE* file, const char* title, const List& list,
                    const std::vector<int32_t>& selection) {
  if (!file || selection.empty()) return;
  std::string line = title;
  for (size_t i = 0; i < selection.size(); ++i) {
    if (i > 0) line += ',';
    line += list[static_cast<size_t>(selection[i])]->GetShortName();
  }
  line += '\n';
  std::fwrite(line.data(), 1, line.size(), file);
}

}  // namespace

int TProblem::SelectRoutes(std::string_view list, char separator, std::string* message) {
  if (tables_.routes.empty()) {
    if (message) *message = "There are no routes to select";
    return -1;
  }
  return SelectByShortName(list, separator, tables_.routes, " in set of routes", true,
                           state_.selectedRoutes, message);
}

int TProblem::SelectBuses(std::string_view list, char separator, std::string* message) {
  if (tables_.buses.empty()) {
    if (message) *message = "There are no e-buses to select";
    return -1;
  }
  // A type named twice changes nothing: it is offered once either way.
  return SelectByShortName(list, separator, tables_.buses, " in set of buses", false,
                           state_.selectedBuses, message);
}

void TProblem::PrintRoutes(std::FILE* file) const {
  PrintSelection(file, "Routes=", tables_.routes, state_.selectedRoutes);
}

void TProblem::PrintBuses(std::FILE* file) const {
  PrintSelection(file, "Buses=", tables_.buses, state_.selectedBuses);
}

}  // namespace fleetplan
