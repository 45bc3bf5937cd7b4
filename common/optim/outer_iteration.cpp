/*
 * Shared base of the outer iterations. It stores the callbacks' data, the stop control and the
 * candidate slots, which start as nulls. Every free goes through DeleteCandidate, so without a
 * delete callback freeing does nothing.
 */
#include "common/optim/outer_iteration.h"

namespace common {

OuterIteration::OuterIteration(int numberIterations, int iterationsPerCall, int breakCount, float maxTime,
                               float secondTimeLimit, void* data, float initialValue,
                               DeleteCandidateFn deleteCandidate, bool opt, size_t slots)
    : delete_(deleteCandidate),
      data_(data),
      control_(numberIterations, iterationsPerCall, breakCount, maxTime, secondTimeLimit),
      candidates_(slots, nullptr),
      initialValue_(initialValue),
      opt_(opt) {}

OuterIteration::~OuterIteration() {
  // Every slot goes to the callback, empty ones as null.
  for (void*& candidate : candidates_) {
    DeleteCandidate(candidate);
    candidate = nullptr;
  }
}

void OuterIteration::DeleteCandidate(void* candidate) const {
  // Null candidates are passed on too; the callback accepts them.
  if (delete_) delete_(data_, candidate);
}

void OuterIteration::PrintTitle(std::FILE* file, std::string_view title) {
  if (!title.empty()) std::fprintf(file, "%.*s\n", static_cast<int>(title.size()), title.data());
}

}  // namespace common
