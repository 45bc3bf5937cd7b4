#pragma once
#include <string>

namespace shell {

class TTransClient;

// What the program keeps for its whole life: the command line's directories and the start-up
// message (filled by the main-window step, read by the instance and run steps), the client,
// and the number of open result windows.
struct TShellState {
  std::string dataDir;
  std::string settingsDir;
  std::string message;
  TTransClient* client = nullptr;
  int viewCount = 0;
};

TShellState& ShellState();
int GetViewCount();

}  // namespace shell
