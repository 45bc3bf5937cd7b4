#pragma once
#include "common/elem.h"

namespace fleetplan {

// A bus route run as a cycle from a depot. The route tables and their data come next;
// until then a route is a named element.
class TRoute : public common::TElem {
 public:
  TRoute() = default;
  virtual ~TRoute() = default;
};

}  // namespace fleetplan
