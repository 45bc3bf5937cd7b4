#include "common/optim/swarm_base.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "common/optim/lptau.h"
#include "common/optim/mswarm.h"
#include "common/optim/pareto.h"
#include "common/optim/swarm.h"
#include "common/optim/tests/swarm_test_support.h"

// The search modes and moves that both swarms share, run on each of them.

namespace {

using swarm_test::SwarmArgs;

// Every position an objective was given, in order.
using Visits = std::vector<std::vector<float>>;

float SquaredDistance(const float* x, int n, const std::vector<float>& centre) {
  float s = 0;
  for (int j = 0; j < n; ++j) s += (x[j] - centre[j]) * (x[j] - centre[j]);
  return s;
}

const std::vector<float> kCentre = {1.0f, -2.0f, 0.5f};

float VisitSingle(void* data, float* x, int n, float) {
  static_cast<Visits*>(data)->emplace_back(x, x + n);
  return SquaredDistance(x, n, kCentre);
}

// Always feasible, as the single objective is always better than max_val. The second
// objective follows the first, so no two points are incomparable and the tie-break of the
// compare-with-random callback never draws a random number.
int VisitMulti(void* data, float* x, int n, float* f, int) {
  static_cast<Visits*>(data)->emplace_back(x, x + n);
  f[0] = SquaredDistance(x, n, kCentre);
  f[1] = f[0] + 1.0f;
  return 1;
}

void NoStore(void*, int) {}

// Builds either kind of swarm on the recording objective, and runs it.
template <class SwarmT>
struct Kind;

template <>
struct Kind<common::Swarm> {
  static std::unique_ptr<common::Swarm> Make(const SwarmArgs& a, Visits& visits) {
    return swarm_test::MakeSwarm(a, &visits);
  }
  static void Run(common::Swarm& swarm) { swarm.Run(VisitSingle); }
};

template <>
struct Kind<common::MSwarm> {
  static std::unique_ptr<common::MSwarm> Make(const SwarmArgs& a, Visits& visits) {
    return swarm_test::MakeMSwarm(swarm_test::MSwarmArgs(a), &visits);
  }
  static void Run(common::MSwarm& swarm) {
    swarm.Run(VisitMulti, common::ParetoCompareCallback, common::ParetoCompareRnd, swarm_test::RandomReplaced,
              swarm_test::RandomLeader, NoStore);
  }
};

template <class SwarmT>
class BothSwarms : public testing::Test {
 protected:
  // A swarm whose objective records into `visits` (emptied here).
  std::unique_ptr<SwarmT> Make(const SwarmArgs& a) {
    visits.clear();
    return Kind<SwarmT>::Make(a, visits);
  }
  void Run(SwarmT& swarm) { Kind<SwarmT>::Run(swarm); }
  // Made from `a` and run at once.
  std::unique_ptr<SwarmT> MakeAndRun(const SwarmArgs& a) {
    auto swarm = Make(a);
    Run(*swarm);
    return swarm;
  }

  Visits visits;
};

struct KindName {
  template <class SwarmT>
  static std::string GetName(int) {
    return std::is_same_v<SwarmT, common::Swarm> ? "Swarm" : "MSwarm";
  }
};

using SwarmKinds = testing::Types<common::Swarm, common::MSwarm>;
TYPED_TEST_SUITE(BothSwarms, SwarmKinds, KindName);

TYPED_TEST(BothSwarms, SearchModesVisitWhatTheyShould) {
  // Mode 3: an even sweep from minVal; every particle on the same point.
  {
    SwarmArgs a;
    a.dimension = 2, a.particles = 2, a.iterations = 10, a.perCall = 10;
    a.lo = {0, 10}, a.hi = {10, 30};
    a.novel = 3;
    this->MakeAndRun(a);
    const Visits& calls = this->visits;
    ASSERT_EQ(calls.size(), 20u);
    for (int t = 0; t < 10; ++t) {
      for (int p = 0; p < 2; ++p) {
        const std::vector<float>& x = calls[2 * t + p];
        EXPECT_FLOAT_EQ(x[0], t * 10.0f / 10) << t;
        EXPECT_FLOAT_EQ(x[1], 10 + t * 20.0f / 10) << t;
      }
    }
  }
  // Mode 2: LP-tau points from point number 2 on, one per iteration.
  {
    SwarmArgs a;
    a.dimension = 3, a.particles = 1, a.iterations = 50, a.perCall = 50;
    a.lo = {0, -1, 100}, a.hi = {1, 1, 200};
    a.novel = 2;
    this->MakeAndRun(a);
    const Visits& calls = this->visits;
    ASSERT_EQ(calls.size(), 50u);
    for (int t = 0; t < 50; ++t) {
      for (int j = 0; j < 3; ++j) {
        const float expected = a.lo[j] + (a.hi[j] - a.lo[j]) * static_cast<float>(common::TLPTposl::LPTau(t + 2, j + 1));
        EXPECT_EQ(calls[t][j], expected) << t << "," << j;
      }
    }
  }
  // Mode 1: uniform points, all inside the box and all different.
  {
    SwarmArgs a;
    a.particles = 4, a.iterations = 25, a.perCall = 25;
    a.novel = 1;
    this->MakeAndRun(a);
    const Visits& calls = this->visits;
    ASSERT_EQ(calls.size(), 100u);
    for (size_t k = 0; k < calls.size(); ++k) {
      for (int j = 0; j < 3; ++j) {
        EXPECT_GE(calls[k][j], -5.0f);
        EXPECT_LT(calls[k][j], 5.0f);
      }
      if (k > 0) {
        EXPECT_NE(calls[k], calls[k - 1]);
      }
    }
  }
}

TYPED_TEST(BothSwarms, ViolDecidesWhatHappensOutsideTheBox) {
  // A growing inertia drives the particles out of the box within a few iterations.
  struct Case {
    int viol;
    bool allCalled, allInside;
  };
  for (const Case& c : std::vector<Case>{{0, false, true}, {1, true, true}, {-1, true, false}}) {
    SwarmArgs a;
    a.particles = 5, a.iterations = 20, a.perCall = 20;
    a.w = 1.5f, a.fiP = 0.0f, a.fiG = 0.0f;
    a.viol = c.viol;
    auto swarm = this->MakeAndRun(a);
    const Visits& calls = this->visits;
    EXPECT_EQ(calls.size() == 100u, c.allCalled) << "viol " << c.viol << ": " << calls.size();
    bool inside = true;
    for (const std::vector<float>& x : calls) {
      for (float v : x) inside = inside && v >= -5.0f && v <= 5.0f;
    }
    EXPECT_EQ(inside, c.allInside) << "viol " << c.viol;
    EXPECT_EQ(swarm->GetFeasibleEvaluations(), static_cast<int>(calls.size()));
  }
}

TYPED_TEST(BothSwarms, BoundsChangedLaterReachTheLpTauPoints) {
  SwarmArgs a;
  a.dimension = 2, a.particles = 1, a.iterations = 8, a.perCall = 8;
  a.lo = {0, 0}, a.hi = {1, 1};
  a.novel = 2;
  auto swarm = this->Make(a);
  swarm->SetMinVal(10.0f, 0);
  swarm->SetMaxVal(20.0f, 0);
  swarm->SetMaxVal(99.0f, 2);  // outside: ignored
  this->Run(*swarm);
  const Visits& calls = this->visits;
  ASSERT_EQ(calls.size(), 8u);
  for (int t = 0; t < 8; ++t) {
    EXPECT_EQ(calls[t][0], 10.0f + 10.0f * static_cast<float>(common::TLPTposl::LPTau(t + 2, 1))) << t;
    EXPECT_EQ(calls[t][1], static_cast<float>(common::TLPTposl::LPTau(t + 2, 2))) << t;
  }
  EXPECT_EQ(swarm->GetMinVal()[0], 10.0f);
  EXPECT_EQ(swarm->GetMaxVal()[1], 1.0f);
}

TEST(SwarmSampling, MSwarmVisitsThePointsSwarmVisits) {
  // The sampling modes draw nothing but the positions, so with one seed both swarms visit
  // the same points.
  for (const int novel : {1, 2, 3}) {
    for (const bool srnd : {false, true}) {
      SwarmArgs a;
      a.particles = 3, a.iterations = 6, a.perCall = 6;
      a.novel = novel, a.srnd = srnd;
      Visits single, multi;
      Kind<common::Swarm>::Run(*Kind<common::Swarm>::Make(a, single));
      Kind<common::MSwarm>::Run(*Kind<common::MSwarm>::Make(a, multi));
      EXPECT_EQ(single.size(), 18u);
      EXPECT_EQ(multi, single) << "mode " << novel << " srnd " << srnd;
    }
  }
}

}  // namespace
