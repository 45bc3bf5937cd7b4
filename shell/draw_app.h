#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace shell {

class TDecMDIFrame;
class TDrawApp;
class TTransClient;

// The two steps each window program gives the shell: its main-window step (reads the command
// line, makes the client and the frame) and its run step (computes once, before the event
// loop, and opens the result or shows the message for its code). The run step never throws;
// it returns the driver's code, which the shell ignores (tests read it).
struct TProgramHooks {
  std::function<void(TDrawApp& app, const std::vector<std::string>& args)> initMainWindow;
  std::function<int(TTransClient& client, std::string& dataDir, std::string& settingsDir, bool debug)>
      runOptimization;
};

// What differs between the programs' main-window steps.
struct TProgramSetup {
  std::string frameTitle;
  int debugDefault = 0;
};

// The application: start-up through the program's hooks, then Qt's event loop.
class TDrawApp {
 public:
  explicit TDrawApp(TProgramHooks hooks);
  ~TDrawApp();

  // The main-window step, then, when it succeeded, the minimised frame and the run step once;
  // after it the frame is restored and raised, unless it was closed during the run. When a
  // directory was refused its box is shown (no frame) and the result is false.
  bool InitInstance(const std::vector<std::string>& args);
  // InitInstance and the event loop: 1 after a refused directory, else the loop's result.
  int Run(const std::vector<std::string>& args);

  // Used by the main-window step.
  void SetMainWindow(TTransClient* client, std::unique_ptr<TDecMDIFrame> frame);
  TTransClient* Client() const { return client_; }
  TDecMDIFrame* Frame() const { return frame_.get(); }
  bool startupOk = false;
  int debug = 0;

 private:
  TProgramHooks hooks_;
  TTransClient* client_ = nullptr;  // owned by the frame
  std::unique_ptr<TDecMDIFrame> frame_;
};

// The message of a directory that cannot be used: string 1600 when there is no such
// directory, string 1601 when it exists but cannot be read, written or searched.
std::string DirectoryMessage(const std::string& dir);

// The main-window step that the programs share: the data directory, the settings directory
// and the debug value ("%d", only with a fourth argument) from the command line; the client
// and the frame titled for the program; a directory that cannot be read and written makes the
// message of DirectoryMessage (the data directory's first) and stops the start-up.
void InitMainWindow(TDrawApp& app, const std::vector<std::string>& args, const TProgramSetup& setup);

}  // namespace shell
