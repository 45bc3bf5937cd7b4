#pragma once

namespace battplan {

// Thrown by a solve that the solver library refused because this thread is already inside a
// solve of its own (a signal handler that interrupted it runs this plan): no model of the run
// can be solved, so the run ends at once, writing neither a plan nor a message, as the entry's
// own refusal of a call within a call does.
struct SolverRefused {};

}  // namespace battplan
