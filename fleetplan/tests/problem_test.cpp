/*
 * A default ProblemParams must start with form_ind equal to 1.
 */
#include <gtest/gtest.h>

#include "fleetplan/problem.h"

TEST(FleetProblem, DefaultParameters) {
  fleetplan::ProblemParams p;
  EXPECT_EQ(p.form_ind, 1);
}
