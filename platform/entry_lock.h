#pragma once
#include <mutex>

namespace platform {

// The lock that a library entry holds for its whole call. The engines keep program-wide state
// (the random generator, the debug log, the solver's own tables and clock), so calls that
// overlap from several threads run one after another, each as it would alone. Every shared
// library holds its own lock, as it holds its own copy of that state.
[[nodiscard]] std::unique_lock<std::mutex> LockEntry();

}  // namespace platform
