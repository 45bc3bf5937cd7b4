// The graph ("graph.txt"): its import step and the node number index.

#include "common/text/sprintf.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/problem/problem.h"

namespace fleetplan {

using common::Sprintf;

int TProblem::ImportGraph(char separator, std::string* out) {
  // The old graph is replaced before the import, so a failed import leaves a partly built graph.
  tables_.graph = std::make_unique<TGraph>();
  common::TableReadContext context(*this, common::RowSource(), separator);
  const std::string path = context.SetFileName("graph.txt");
  const int rc = tables_.graph->Import(context, tables_, path, 1, true, out);
  if (rc < 0) return rc;

  const int count = tables_.graph->Count();
  // nodeNumbers maps a position to its node number, and nodePositions maps a number back to its
  // position; -1 marks a number not yet taken.
  tables_.nodeNumbers.assign(static_cast<size_t>(count), 0);
  tables_.nodeOrder.assign(static_cast<size_t>(count), 0);
  tables_.nodePositions.assign(static_cast<size_t>(count), -1);
  for (int i = 0; i < count; ++i) {
    const int32_t number = tables_.graph->Node(i)->GetNum();
    tables_.nodeNumbers[static_cast<size_t>(i)] = number;
    tables_.nodeOrder[static_cast<size_t>(i)] = i;
    // Node numbers must use each value from 0 to count-1 exactly once. With three nodes, the
    // numbers 0, 2, 2 fail on the third node, and a number of 3 fails as out of range.
    if (number < 0 || number >= count || tables_.nodePositions[static_cast<size_t>(number)] != -1) {
      if (out) {
        *out = Sprintf("Duplicate number %d of node <%s>", number,
                       tables_.graph->Node(i)->GetShortName().c_str());
      }
      return kDuplicateNodeNumber;
    }
    tables_.nodePositions[static_cast<size_t>(number)] = i;
  }
  return 0;
}

}  // namespace fleetplan
