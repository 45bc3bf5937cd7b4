/*
 * One function-local TShellState, created on first use and shared by the whole program.
 */
#include "shell/shell_state.h"

namespace shell {

TShellState& ShellState() {
  static TShellState state;
  return state;
}

int GetViewCount() { return ShellState().viewCount; }

}  // namespace shell
