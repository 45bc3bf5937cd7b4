/*
 * Small operations on result windows that reach the client through ShellState and do nothing while
 * it is null.
 */
#include "shell/view_operations.h"

#include <QWidget>

#include "shell/qt/qt_text.h"
#include "shell/list_view.h"
#include "shell/list_win.h"
#include "shell/shell_state.h"
#include "shell/trans_client.h"

namespace shell {

void RedrawActiveView() {
  TTransClient* client = ShellState().client;
  if (!client) return;
  if (TListWin* window = client->ActiveListWin()) window->View()->viewport()->update();
}

bool CreateIfAutoCreate(QWidget* window) {
  if (!window || !window->property("autoCreate").toBool()) return false;
  // winId() forces the native window into being, and the attribute then confirms that it was
  // created.
  window->winId();  // makes the native window
  return window->testAttribute(Qt::WA_WState_Created);
}

void GetActiveViewTitle(TListWin& window) {
  TTransClient* client = ShellState().client;
  // A header the user set is never overwritten.
  if (!client || window.Model().HeaderSet()) return;
  TListWin* active = client->ActiveListWin();
  if (!active) return;
  std::u32string title = ui::ToU32(active->windowTitle());
  // Cut to the model's line width: with a width of 16, "Results of optimization" becomes "Results
  // of optim".
  if (title.size() > static_cast<size_t>(window.Model().LineWidth())) title.resize(window.Model().LineWidth());
  window.Model().Params().header = title;
}

}  // namespace shell
