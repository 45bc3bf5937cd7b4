// A program in the helper's place whose answers do not fit their requests, as the environment
// variable LINSOLVER_TEST_ANSWER says:
//   more     status 0 with three values more than the model has columns
//   fewer    status 0 with one value less
//   none     status 0 without values
//   status   an unknown status (77)
//   text     a line of text instead of an answer
//   long     a text length far beyond what an answer may carry
// Otherwise (or unset) the answer fits: status 0, x[j] = j + 1, "stand-in: optimal".
#include <sys/socket.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "linsolver/solve_process.h"
#include "linsolver/solve_wire.h"

namespace {

bool ReadAll(void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    const ssize_t n = recv(linsolver::kHelperSocket, p, size, 0);
    if (n <= 0) return false;
    p += n, size -= static_cast<size_t>(n);
  }
  return true;
}

bool Skip(int64_t count, size_t size) {
  std::vector<char> buffer(static_cast<size_t>(count) * size);
  return ReadAll(buffer.data(), buffer.size());
}

bool WriteAll(const void* data, size_t size) {
  return send(linsolver::kHelperSocket, data, size, MSG_NOSIGNAL) == static_cast<ssize_t>(size);
}

}  // namespace

int main() {
  const char* setting = std::getenv("LINSOLVER_TEST_ANSWER");
  const std::string how = setting ? setting : "";
  for (;;) {
    linsolver::RequestHeader h{};
    if (!ReadAll(&h, sizeof h) || !Skip(3 * int64_t{h.numcols}, sizeof(double)) || !Skip(h.start, sizeof(int)) ||
        !Skip(h.index, sizeof(int)) || !Skip(h.index, sizeof(double)) || !Skip(h.rowLower, sizeof(double)) ||
        !Skip(h.rowUpper, sizeof(double)) || !Skip(h.integerColumns, sizeof(int))) {
      return 0;
    }
    if (how == "text") {
      const std::string line = "this is not an answer, but a line of text where the answer should be\n";
      if (!WriteAll(line.data(), line.size())) return 0;
      continue;
    }
    std::string text = "stand-in: optimal";
    int64_t count = h.numcols;
    linsolver::AnswerHeader a{0, 1.5, 1.5, 0, static_cast<int64_t>(text.size()), count};
    if (how == "more") a.count = count = h.numcols + 3;
    if (how == "fewer") a.count = count = h.numcols - 1;
    if (how == "none") a.count = count = 0;
    if (how == "status") a.status = 77;
    if (how == "long") a.textSize = int64_t{1} << 40;
    std::vector<double> x(static_cast<size_t>(count));
    for (size_t j = 0; j < x.size(); ++j) x[j] = static_cast<double>(j + 1);
    if (!WriteAll(&a, sizeof a) || !WriteAll(text.data(), text.size()) ||
        !WriteAll(x.data(), x.size() * sizeof(double))) {
      return 0;
    }
  }
}
