#pragma once

namespace fleetplanview {

class TBreakGaugeDialog;

// The progress dialog's step in the fleet program: one iteration of the outer iteration that
// the problem is running (`data` is its ProblPoint): OptIter::Iterate with GenCandidate, or
// with `pareto` on MOptIter::Iterate with the callbacks of TProblem::Optimize. True when the
// iteration is finished, or when none is running.
bool StepOptimizer(TBreakGaugeDialog* dialog, void* data);

// The value callback's form: the value unchanged.
float PassValue(void* data, float value);

// The value as the run records it (its best value, the report and the success box): the
// whole number below it.
float RecordedValue(void* data, float value);

}  // namespace fleetplanview
