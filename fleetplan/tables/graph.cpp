// The graph ("graph.txt"): its import step and the node number index.

#include "common/text/sprintf.h"
#include "fleetplan/model/graph.h"
#include "fleetplan/problem/problem.h"

namespace fleetplan {

using common::Sprintf;

int TProblem::ImportGraph(char separator, std::string* out) {
  graph_ = std::make_unique<TGraph>();
  common::TableReadContext context(*this, common::RowSource(), separator);
  const std::string path = context.SetFileName("graph.txt");
  const int rc = graph_->Import(context, *this, path, 1, true, out);
  if (rc < 0) return rc;

  const int count = graph_->Count();
  nodeNumbers_.assign(static_cast<size_t>(count), 0);
  nodeOrder_.assign(static_cast<size_t>(count), 0);
  nodePositions_.assign(static_cast<size_t>(count), -1);
  for (int i = 0; i < count; ++i) {
    const int32_t number = graph_->Node(i)->GetNum();
    nodeNumbers_[static_cast<size_t>(i)] = number;
    nodeOrder_[static_cast<size_t>(i)] = i;
    if (number < 0 || number >= count || nodePositions_[static_cast<size_t>(number)] != -1) {
      if (out) {
        *out = Sprintf("Duplicate number %d of node <%s>", number,
                       graph_->Node(i)->GetShortName().c_str());
      }
      return kDuplicateNodeNumber;
    }
    nodePositions_[static_cast<size_t>(number)] = i;
  }
  return 0;
}

}  // namespace fleetplan
