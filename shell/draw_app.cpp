#include "shell/draw_app.h"

#include <QApplication>
#include <cstdio>

#include "platform/directories.h"
#include "shell/qt/app_icon.h"
#include "resources/shell_resources.h"
#include "shell/core/string_table.h"
#include "shell/dec_mdi_frame.h"
#include "shell/message_helpers.h"
#include "shell/shell_state.h"
#include "shell/trans_client.h"

namespace shell {

TDrawApp::TDrawApp(TProgramHooks hooks) : hooks_(std::move(hooks)) {}

TDrawApp::~TDrawApp() {
  if (ShellState().client == client_) ShellState().client = nullptr;
}

void TDrawApp::SetMainWindow(TTransClient* client, std::unique_ptr<TDecMDIFrame> frame) {
  client_ = client;
  frame_ = std::move(frame);
}

bool TDrawApp::InitInstance(const std::vector<std::string>& args) {
  QApplication::setWindowIcon(ui::ProgramIcon());
  if (hooks_.initMainWindow) hooks_.initMainWindow(*this, args);
  if (!startupOk || !frame_) {
    ShowMessage(ShellState().message, resources::kProgramCaptionId, nullptr);
    return false;
  }
  frame_->showMinimized();
  client_->CheckPrinter();
  TShellState& state = ShellState();
  if (hooks_.runOptimization) hooks_.runOptimization(*client_, state.dataDir, state.settingsDir, debug != 0);
  // However the run step ended (the report, or a box the user has confirmed), the program
  // stays open in a frame that the user can see and close; a frame closed during the run
  // stays closed.
  if (frame_->isVisible()) frame_->BringForward();
  return true;
}

int TDrawApp::Run(const std::vector<std::string>& args) {
  if (!InitInstance(args)) return 1;
  // Closed while the run step computed: the close was taken when it ended.
  if (frame_->CloseKept()) return 0;
  return QApplication::exec();
}

std::string DirectoryMessage(const std::string& dir) {
  const bool exists = platform::CheckDirectory(dir) == platform::DirectoryState::kNotAccessible;
  return FormatId(exists ? resources::kDirectoryNotWritableId : resources::kDirectoryMissingId, dir.c_str());
}

void InitMainWindow(TDrawApp& app, const std::vector<std::string>& args, const TProgramSetup& setup) {
  TShellState& state = ShellState();
  state.dataDir = args.size() > 1 ? args[1] : std::string();
  state.settingsDir = args.size() > 2 ? args[2] : std::string();
  state.message.clear();
  app.debug = setup.debugDefault;
  if (args.size() > 3) std::sscanf(args[3].c_str(), "%d", &app.debug);

  auto* client = new TTransClient;
  app.startupOk = true;
  // At most one message: the data directory's first.
  for (const std::string* dir : {&state.dataDir, &state.settingsDir}) {
    if (app.startupOk && !dir->empty() && !platform::IsUsableDirectory(*dir)) {
      state.message = DirectoryMessage(*dir);
      app.startupOk = false;
    }
  }
  state.client = client;
  app.SetMainWindow(client, std::make_unique<TDecMDIFrame>(setup.frameTitle, client));
}

}  // namespace shell
