#pragma once
#include <QMainWindow>
#include <QMargins>
#include <QRect>
#include <map>
#include <string>

class QAction;
class QToolBar;

namespace shell {

class TTransClient;

// The inner geometry of a window whose frame, with decorations of the given widths, fills the
// available area exactly.
QRect FittedInnerGeometry(const QRect& available, const QMargins& decorations);

// The program's main window: menu 100, one empty tool bar, the client in the middle. It
// covers the primary screen's available area (without the window manager's panels),
// decorations included, has no maximise button and starts minimised.
class TDecMDIFrame : public QMainWindow {
 public:
  TDecMDIFrame(const std::string& title, TTransClient* client);
  ~TDecMDIFrame() override;

  TTransClient* Client() const { return client_; }
  QToolBar* ControlBar() const { return controlBar_; }
  QAction* Action(int command) const;
  // The File menu's enablers: page parameters, print and printer setup need a result window
  // in front and a printer.
  void UpdateEnablers();

  // Restores the frame, which starts minimised, and raises and activates it: the user may have
  // no task bar to restore it from.
  void BringForward();

  // While a run computes in the background: the title and the status line say `notice`, which
  // the menus' status tips leave alone; a close is not taken but kept for the end of the run,
  // and the title and status line then say `closeNotice`. EndBusy puts the title back and
  // tells whether a close was kept.
  void BeginBusy(const std::string& notice, const std::string& closeNotice);
  bool EndBusy();
  bool Busy() const { return busy_; }
  bool CloseKept() const { return closeKept_; }

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Forward(int command);
  // Shrinks and moves the frame into the available area once the window manager has told its
  // decorations (they are unknown until the frame is first shown).
  void FitToScreen();

  void ShowBusyNotice(const std::string& notice);

  bool busy_ = false;
  bool closeKept_ = false;
  QString title_;
  std::string closeNotice_;
  bool fitPending_ = true;
  int fitMoves_ = 0;  // geometry changes asked for so far (a window manager may refuse them)
  TTransClient* client_;
  QToolBar* controlBar_;
  std::map<int, QAction*> actions_;
};

}  // namespace shell
