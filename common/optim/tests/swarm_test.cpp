/*
 * Tests the single-objective Swarm through a recording objective that logs each call's position,
 * check word and current particle, and whether x is the swarm's own current-position buffer. A
 * Recorder is the callback's data pointer. Its swarm field is set after MakeSwarm in the tests
 * that query the swarm or raise the stop flag. The cases cover minimising and maximising, early
 * stops, checkpoint calls timed by a fake clock, initial points, whole-number search, refused
 * data, handing a result between swarms and the printed trace.
 */
#include "common/optim/swarm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "common/testing/test_dir.h"
#include "platform/files.h"
#include "common/optim/tests/swarm_test_support.h"

namespace {

using common::Swarm;
using swarm_test::MakeSwarm;
using swarm_test::SwarmArgs;

// Every objective call: the position, the check word and where the swarm was.
struct Call {
  std::vector<float> x;
  float check;
  int particle;
  bool positionIsCurrent;
};

struct Recorder {
  // Null until a test sets it; stopAfter dereferences it unchecked, so a test using stopAfter must
  // set it.
  Swarm* swarm = nullptr;
  std::vector<Call> calls;
  std::vector<float> centre = {1.0f, -2.0f, 0.5f};
  float sign = 1.0f;         // -1: the negative sphere
  bool round = false;        // round the position in place
  // Compared with calls.size() after the push, so 7 stops on the seventh recorded call, checkpoint
  // calls included.
  int stopAfter = 0;         // > 0: set the stop flag at this call
  float checkpointAnswer = 0;
  int improvedCalls = 0;
};

float Sphere(const Recorder& r, const float* x, int n) {
  float s = 0;
  for (int j = 0; j < n; ++j) s += (x[j] - r.centre[j]) * (x[j] - r.centre[j]);
  return s;
}

// Rounding happens before anything is recorded, so the log and the returned value both describe
// the rounded point that the swarm then keeps in x.
float RecordingObjective(void* data, float* x, int n, float check) {
  auto& r = *static_cast<Recorder*>(data);
  if (r.round) {
    for (int j = 0; j < n; ++j) x[j] = std::round(x[j]);
  }
  bool current = false;
  if (r.swarm) {
    const std::span<float> cur = r.swarm->GetCurrentPosition();
    // An address comparison: true only when the swarm passes its own position buffer rather than a
    // copy.
    current = cur.data() == x;
  }
  r.calls.push_back({std::vector<float>(x, x + n), check, r.swarm ? r.swarm->GetCurrentParticle() : 0, current});
  // Checkpoint calls are logged, but they return checkpointAnswer instead of the sphere value and
  // skip the stop check.
  if (check != 0.0f) return r.checkpointAnswer;
  if (r.stopAfter > 0 && static_cast<int>(r.calls.size()) == r.stopAfter) r.swarm->SetStopFlag(true);
  return r.sign * Sphere(r, x, n);
}

TEST(Swarm, MinimisesTheSphereAndMaximisesItsNegative) {
  for (const bool maximise : {false, true}) {
    Recorder rec;
    SwarmArgs a;
    a.iterations = 200;
    a.perCall = 200;
    if (maximise) {
      rec.sign = -1.0f;
      a.maxValue = -1e30f;
    }
    auto swarm = MakeSwarm(a, &rec);
    // With SetTypOpt(0) and a starting worst of -1e30, the best of the negative sphere is 0 at the
    // centre, the same target as in the minimising run.
    if (maximise) swarm->SetTypOpt(0);
    rec.swarm = swarm.get();
    const float best = swarm->Run(RecordingObjective);
    EXPECT_NEAR(best, 0.0f, 1e-2) << (maximise ? "maximise" : "minimise");
    for (int j = 0; j < 3; ++j) EXPECT_NEAR(swarm->GetGlobalBestPosition()[j], rec.centre[j], 1e-2) << j;
    EXPECT_GT(swarm->GetBestIteration(), 1);
    // Particles are numbered from 1 here; 0 is reserved for a best found at an initial point (see
    // the initial-points test).
    EXPECT_GE(swarm->GetBestParticle(), 1);
    EXPECT_LE(swarm->GetBestParticle(), a.particles);
    EXPECT_EQ(swarm->GetFeasibleEvaluations(), static_cast<int>(rec.calls.size()));

    common::SwarmResult result;
    // word2 is set before GetResult and checked after it, so GetResult must leave that field
    // unchanged.
    result.word2 = 77;
    swarm->GetResult(&result);
    EXPECT_EQ(result.bestValue, best);
    EXPECT_EQ(result.bestIteration, swarm->GetBestIteration());
    EXPECT_EQ(result.bestParticle, swarm->GetBestParticle());
    EXPECT_EQ(result.iterationsRun, swarm->GetIterationsRun());
    EXPECT_EQ(result.word2, 77);
  }
}

TEST(Swarm, StopsEarlyWhenAskedTo) {
  // opt 0: the first improvement ends the particle loop and the run.
  {
    Recorder rec;
    SwarmArgs a;
    a.particles = 5;
    a.opt = false;
    auto swarm = MakeSwarm(a, &rec);
    swarm->Run(RecordingObjective);
    EXPECT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(swarm->GetIterationsRun(), 1);
  }
  // The objective sets the stop flag.
  {
    Recorder rec;
    SwarmArgs a;
    a.particles = 5;
    rec.stopAfter = 7;
    auto swarm = MakeSwarm(a, &rec);
    rec.swarm = swarm.get();
    swarm->Run(RecordingObjective);
    EXPECT_EQ(rec.calls.size(), 7u);
    // With 5 particles per iteration, call 7 is the second particle of iteration 2, and no call
    // follows it.
    EXPECT_EQ(swarm->GetIterationsRun(), 2);
  }
  // Nothing better than max_val: the best stays there, and stagnation ends the run.
  {
    Recorder rec;
    SwarmArgs a;
    a.particles = 3, a.iterations = 50, a.breakCount = 4;
    // Under maximising, an objective stuck at max_val never improves, so nothing is feasible and
    // breakCount ends the run after 4 iterations of 3 particles, which is 12 calls.
    a.maxValue = -100000.0f;
    auto swarm = MakeSwarm(a, &rec);
    swarm->SetTypOpt(0);
    const float best = swarm->Run([](void* data, float* x, int n, float check) {
      RecordingObjective(data, x, n, check);
      return -100000.0f;
    });
    EXPECT_EQ(best, -100000.0f);
    EXPECT_EQ(swarm->GetBestIteration(), 0);
    EXPECT_EQ(swarm->GetFeasibleEvaluations(), 0);
    EXPECT_EQ(swarm->GetIterationsRun(), 4);
    EXPECT_EQ(rec.calls.size(), 12u);
  }
}

int64_t g_fakeNow = 0;
int64_t FakeClock() {
  // Returns the reading before the advance, so the reading taken at SetClock is 0.
  const int64_t now = g_fakeNow;
  g_fakeNow += 700000;  // 700 s per reading
  return now;
}

TEST(Swarm, CheckpointCallCarriesTheElapsedSeconds) {
  struct Case {
    float maxTime, interval;
    std::vector<float> checks;  // check words of the checkpoint calls
  };
  // The clock is read at SetClock and once per iteration: 700 s, 1400 s, 2100 s, 2800 s.
  const std::vector<Case> cases = {
      {100000.0f, 600.0f, {700.0f, 1400.0f, 2100.0f, 2800.0f}},
      {100000.0f, 1800.0f, {2100.0f}},
      {100000.0f, 500.0f, {}},  // needs an interval of at least 600 s
      {600.0f, 600.0f, {}},     // needs max_time above 600 s (and the run ends at 700 s)
  };
  for (const Case& c : cases) {
    Recorder rec;
    rec.checkpointAnswer = -1e9f;  // ignored: never a new best
    SwarmArgs a;
    a.particles = 2, a.iterations = 4, a.perCall = 4;
    a.maxTime = c.maxTime, a.interval = c.interval;
    auto swarm = MakeSwarm(a, &rec);
    // g_fakeNow is global, so it is reset for each case before SetClock takes its first reading.
    g_fakeNow = 0;
    swarm->SetClock(&FakeClock);
    const float best = swarm->Run(RecordingObjective);
    EXPECT_GE(best, 0.0f);
    std::vector<float> checks;
    for (size_t k = 0; k < rec.calls.size(); ++k) {
      if (rec.calls[k].check == 0.0f) continue;
      checks.push_back(rec.calls[k].check);
      // Each checkpoint call repeats the position of the call just before it, so k-1 is in range.
      EXPECT_EQ(rec.calls[k].x, rec.calls[k - 1].x) << "the last evaluated position";
    }
    EXPECT_EQ(checks, c.checks) << c.maxTime << " " << c.interval;
  }
}

TEST(Swarm, CurrentPositionDuringInitialPoints) {
  Recorder rec;
  SwarmArgs a;
  a.particles = 2, a.iterations = 1, a.perCall = 1;
  auto swarm = MakeSwarm(a, &rec);
  rec.swarm = swarm.get();
  // Two initial points of dimension 3, stored one after the other.
  const std::vector<float> initial = {1, -2, 0.5f, -4, -4, -4};  // the first is the optimum
  swarm->SetInitPositions(initial, 2);
  swarm->Run(RecordingObjective);
  ASSERT_EQ(rec.calls.size(), 4u);
  EXPECT_EQ(rec.calls[0].x, (std::vector<float>{1, -2, 0.5f}));
  EXPECT_EQ(rec.calls[1].x, (std::vector<float>{-4, -4, -4}));
  for (int k = 0; k < 4; ++k) {
    EXPECT_TRUE(rec.calls[k].positionIsCurrent) << k;
    // Particle -1 marks the initial points; the two particles that follow report 0 and 1, and
    // every call receives the current-position buffer.
    EXPECT_EQ(rec.calls[k].particle, k < 2 ? -1 : k - 2);
  }
  EXPECT_TRUE(swarm->GetInitImproved());
  EXPECT_EQ(swarm->GetGlobalBestValue(), 0.0f);
  EXPECT_EQ(swarm->GetBestParticle(), 0);  // found at an initial point, not by particle 1 or 2
}

TEST(Swarm, WholeNumberSearchStaysOnWholeNumbers) {
  Recorder rec;
  SwarmArgs a;
  a.lo = {0, 0, 0}, a.hi = {4, 4, 4};
  a.particles = 10, a.iterations = 30, a.perCall = 30;
  auto swarm = MakeSwarm(a, &rec);
  swarm->SetIntegerFlag(true);
  swarm->Run(RecordingObjective);
  for (size_t k = 0; k < rec.calls.size(); ++k) {
    for (float v : rec.calls[k].x) {
      EXPECT_EQ(v, std::floor(v)) << k;
      if (k < 10) {
        // The box is 0..4, yet initial coordinates must not exceed 3.
        EXPECT_LE(v, 3.0f) << "initial coordinates lie in min .. min + n - 1";
      }
    }
  }
  // The centre's second coordinate, -2, lies below the box, so the whole-number best sits on the
  // lower bound.
  EXPECT_EQ(swarm->GetGlobalBestPosition()[1], 0.0f);  // nearest whole number to -2 inside the box
}

TEST(Swarm, ParticleContinuesFromARoundedPosition) {
  Recorder rec;
  rec.round = true;
  SwarmArgs a;
  a.particles = 6, a.iterations = 5, a.perCall = 5;
  auto swarm = MakeSwarm(a, &rec);
  swarm->Run(RecordingObjective);
  for (int i = 0; i < a.particles; ++i) {
    for (float v : swarm->GetParticleBestPosition(i)) EXPECT_EQ(v, std::round(v));
  }
  // Particle indexes outside 0..particles-1 give an empty span.
  EXPECT_TRUE(swarm->GetParticleBestPosition(6).empty());
  EXPECT_TRUE(swarm->GetParticleBestPosition(-1).empty());
}

TEST(Swarm, InvalidDataIsRefused) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    SwarmArgs args;
    const char* message;  // expected in the report, or null
  };
  std::vector<Case> cases;
  // Each case starts from the default arguments and changes only what the lambda sets.
  auto add = [&](const char* what, auto change, const char* message) {
    SwarmArgs a;
    change(a);
    cases.push_back({what, a, message});
  };
  add("no coordinates", [](SwarmArgs& a) { a.dimension = 0; }, nullptr);
  add("negative dimension", [](SwarmArgs& a) { a.dimension = -2; }, nullptr);
  add("no particles", [](SwarmArgs& a) { a.particles = 0; }, nullptr);
  // Coordinates are numbered from 1 in the report, so lo[1] appears as coordinate 2.
  add("reversed range", [](SwarmArgs& a) { a.lo[1] = 5, a.hi[1] = 1; }, "Error in 2 range [5,1]\n");
  add("not a number", [&](SwarmArgs& a) { a.hi[2] = nan; }, "Error in 3 range [-5,nan]\n");
  add("LP-tau beyond 40 coordinates",
      [](SwarmArgs& a) {
        a.novel = 2, a.dimension = 41;
        a.lo.assign(41, 0.0f), a.hi.assign(41, 1.0f);
      },
      "Error: LP-tau points have at most 40 coordinates, dimension=41\n");
  add("LP-tau beyond 65534 iterations", [](SwarmArgs& a) { a.novel = 2, a.iterations = 65535; },
      "Error: LP-tau points allow at most 65534 iterations, numberIterations=65535\n");
  const testing_support::TempDir dir("swarm_invalid_data");
  for (const Case& c : cases) {
    Recorder rec;
    auto swarm = MakeSwarm(c.args, &rec);
    {
      // The inner block closes the file before dir.Read reads it back.
      platform::FilePtr log = platform::OpenFile(dir.File("log.txt"), "w");
      EXPECT_FALSE(swarm->IsValidData(log.get())) << c.what;
    }
    if (c.message) {
      EXPECT_EQ(dir.Read("log.txt"), c.message) << c.what;
    }
    // A refused swarm does no work: Run returns maxValue, Iterate reports that it is done, the
    // position stays empty and the objective is never called.
    EXPECT_EQ(swarm->Run(RecordingObjective), c.args.maxValue) << c.what;
    EXPECT_TRUE(swarm->Iterate(RecordingObjective)) << c.what;
    EXPECT_TRUE(swarm->GetCurrentPosition().empty()) << c.what;
    EXPECT_TRUE(rec.calls.empty()) << c.what;
  }
  // The largest LP-tau run the table allows is accepted.
  SwarmArgs edge;
  edge.novel = 2, edge.iterations = 65534, edge.dimension = 40;
  edge.lo.assign(40, 0.0f), edge.hi.assign(40, 1.0f);
  Recorder rec;
  EXPECT_TRUE(MakeSwarm(edge, &rec)->IsValidData());
  EXPECT_EQ(MakeSwarm(SwarmArgs{}, &rec)->Run(nullptr), -500.0f);
}

TEST(Swarm, SetResultTakesABetterBestFromASimilarSwarm) {
  Recorder rec;
  SwarmArgs a;
  auto first = MakeSwarm(a, &rec);
  auto second = MakeSwarm(a, &rec);
  first->Run(RecordingObjective);
  // Both swarms share rec as data; the improved callback runs once, when the better best is taken.
  EXPECT_TRUE(second->SetResult(first.get(), [](void* data) { ++static_cast<Recorder*>(data)->improvedCalls; }));
  EXPECT_EQ(second->GetGlobalBestValue(), first->GetGlobalBestValue());
  EXPECT_EQ(rec.improvedCalls, 1);
  Recorder other;
  auto foreign = MakeSwarm(a, &other);
  // A swarm made on another data pointer is refused, and so is a null swarm.
  EXPECT_FALSE(second->SetResult(foreign.get(), nullptr));
  EXPECT_FALSE(second->SetResult(nullptr, nullptr));
}

TEST(Swarm, TraceEndsWithTheEndOfOptimisationLine) {
  const testing_support::TempDir dir("swarm_trace");
  Recorder rec;
  SwarmArgs a;
  a.particles = 2, a.iterations = 2, a.perCall = 2;
  auto swarm = MakeSwarm(a, &rec);
  {
    platform::FilePtr log = platform::OpenFile(dir.File("trace.txt"), "w");
    swarm->Print(log.get());
    swarm->Run(RecordingObjective, nullptr, log.get(), common::kSwarmPrintBest | common::kSwarmPrintIteration);
  }
  const std::string trace = dir.Read("trace.txt");
  // rfind with position 0 only matches at the start, so this checks that the trace begins with
  // Print's line.
  EXPECT_EQ(trace.rfind("Swarm dimension=3 numberParticles=2 numberIterations=2 max_val=1e+30 max_time=100\n", 0), 0u);
  EXPECT_NE(trace.find("i=2 minVal[i]=-5 maxVal[i]=5\n"), std::string::npos);
  // "Конец оптимизации\n" in Windows-1251.
  const std::string end = "\xca\xee\xed\xe5\xf6 \xee\xef\xf2\xe8\xec\xe8\xe7\xe0\xf6\xe8\xe8\n";
  // Guards the substr below, which would throw if the trace were shorter than the expected ending.
  ASSERT_GE(trace.size(), end.size());
  EXPECT_EQ(trace.substr(trace.size() - end.size()), end);
}

}  // namespace
