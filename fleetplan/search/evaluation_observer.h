#pragma once

namespace fleetplan {

class TSubProblem;

// Watches the searches of candidates' numbers and their evaluations, in the order they are
// made: the start of each search (its plan as generated), then each position as the swarm
// drew it (before the evaluation rounds it) and its result.
// The driver benchmark records a real run's evaluations this way and replays them as the
// baseline of the run's time.
class EvaluationObserver {
 public:
  virtual ~EvaluationObserver() = default;
  virtual void Searching(TSubProblem& subproblem) = 0;
  virtual void Evaluating(TSubProblem& subproblem, const float* position, int dimension) = 0;
  virtual void Evaluated(bool feasible, const float* objectives, int count) = 0;
};

}  // namespace fleetplan
