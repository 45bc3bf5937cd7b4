/*
 * Hosts the result windows as subwindows of an MDI area and owns the one high-resolution printer
 * that each window it opens is given. OpenView creates, adds and maximises a window and raises the
 * frame when one is set. OpenFile wraps OpenView with an error box, and CmExit closes the windows
 * before the frame.
 */
#include "shell/trans_client.h"

#include "resources/shell_resources.h"
#include "shell/core/string_table.h"
#include "shell/dec_mdi_frame.h"
#include "shell/list_win.h"
#include "shell/message_helpers.h"
#include "shell/shell_state.h"

namespace shell {

TTransClient::TTransClient() {
  setObjectName(QStringLiteral("TTransClient"));
  // Coordinates start at the paper's corner; the margins are the window's own.
  printer_.setFullPage(true);
}

void TTransClient::CheckPrinter() {
  // An invalid printer means none can print; the box gets the settings directory as its argument.
  if (!printer_.isValid()) ShowMessageTextId(resources::kNoPrinterId, ShellState().settingsDir, this);
}

TListWin* TTransClient::OpenView(const std::string& title, const std::string& fileName, bool dosToWindows,
                                 int& code) {
  TListOptions options;
  options.dosToWindows = dosToWindows;
  // On failure Create returns null and leaves the reason in `code`; nothing is added then.
  TListWin* window = TListWin::Create(this, title, fileName, printer_, "View", options, code);
  if (!window) return nullptr;
  addSubWindow(window);
  window->showMaximized();
  // The frame starts minimised: the report is brought before the user.
  if (frame_) frame_->BringForward();
  return window;
}

bool TTransClient::OpenFile(const std::string& fileName, const std::string& title) {
  int code = 0;
  if (OpenView(title, fileName, false, code)) return true;
  // The failure code is dropped, and the box has no parent window.
  ShowMessage(FormatId(resources::kCannotOpenFileId, fileName.c_str()), resources::kProgramCaptionId, nullptr);
  return false;
}

// Null both when no subwindow is active and when the active one is not a TListWin.
TListWin* TTransClient::ActiveListWin() const { return dynamic_cast<TListWin*>(activeSubWindow()); }

void TTransClient::CmExit() {
  closeAllSubWindows();
  if (frame_) frame_->close();
}

}  // namespace shell
