/*
 * Sends a solve request to the helper as a fixed header followed by its arrays, and reads back the
 * helper's answer. The answer's header is checked against the request before any of its text or
 * solution is read. SendRequest and ReadAnswer follow the wire layout of solve_wire.h, where
 * header sizes tell the reader how much follows.
 */
#include "linsolver/helper_channel.h"

#include <cstdint>
#include <string>

#include "linsolver/solve_wire.h"
#include "lp_solve_probl.h"

namespace linsolver::helper_channel {
namespace {

bool KnownStatus(int32_t status) {
  switch (status) {
    case LP_SOLVED:
    case LP_INFEASIBLE:
    case LP_UNBOUNDED:
    case LP_LIMIT_NO_SOLUTION:
    case LP_NUMERICAL:
    case LP_CUTOFF:
    case LP_ERR_SOLVER:
    case LP_ERR_INTERNAL: return true;
    default: return false;
  }
}

// Why an answer does not fit the request of `numcols` columns; empty when it fits. A solution
// comes only with LP_SOLVED, one value for each column.
std::string AnswerMismatch(const AnswerHeader& a, int numcols) {
  if (!KnownStatus(a.status)) return "unknown status " + std::to_string(a.status);
  if (a.textSize < 0 || a.textSize > kLongestAnswerText)
    return "a text of " + std::to_string(a.textSize) + " characters";
  // For example, with 5 columns LP_SOLVED must carry 5 values, and any other known status must
  // carry 0.
  const int64_t expected = a.status == LP_SOLVED ? numcols : 0;
  if (a.count != expected)
    return std::to_string(a.count) + " values for " + std::to_string(expected) + " asked";
  return {};
}

}  // namespace

bool SendRequest(Channel& c, const SolveRequest& r) {
  const SolverInput& in = *r.input;
  // The header carries each array's length so the other side can size its reads. The arrays then
  // follow in exactly the order of the writes below, which the reader must match.
  const RequestHeader h{r.cbc ? 1 : 0,
                        r.options.useCutoff ? 1 : 0,
                        r.options.withoutPresolve ? 1 : 0,
                        r.numcols,
                        r.numrows,
                        r.options.timeLimit,
                        r.options.relGap,
                        r.options.cutoff,
                        static_cast<int64_t>(in.start.size()),
                        static_cast<int64_t>(in.index.size()),
                        static_cast<int64_t>(in.rowLower.size()),
                        static_cast<int64_t>(in.rowUpper.size()),
                        static_cast<int64_t>(in.integerColumns.size())};
  return c.Write(&h, sizeof h) && c.WriteArray(r.obj) && c.WriteArray(r.lb) && c.WriteArray(r.ub) &&
         c.WriteArray<int>(in.start) && c.WriteArray<int>(in.index) && c.WriteArray<double>(in.value) &&
         c.WriteArray<double>(in.rowLower) && c.WriteArray<double>(in.rowUpper) &&
         c.WriteArray<int>(in.integerColumns);
}

bool ReadAnswer(Channel& c, int numcols, SolveResult& result, std::string& mismatch) {
  AnswerHeader a{};
  if (!c.Read(&a, sizeof a)) return false;
  mismatch = AnswerMismatch(a, numcols);
  if (!mismatch.empty()) return false;
  // These sizes were checked above, so the resizes stay within the room the caller reserved, and
  // nothing is allocated mid-exchange.
  result.text.resize(static_cast<size_t>(a.textSize));
  result.x.resize(static_cast<size_t>(a.count));
  if (!c.Read(result.text.data(), result.text.size()) || !c.Read(result.x.data(), result.x.size() * sizeof(double)))
    return false;
  // Status and numbers are set only after every read succeeded, so a broken read never reports a
  // status.
  result.status = a.status;
  result.objective = a.objective, result.bound = a.bound, result.gap = a.gap;
  return true;
}

}  // namespace linsolver::helper_channel
