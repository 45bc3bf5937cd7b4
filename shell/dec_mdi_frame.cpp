/*
 * Builds and runs the program's main window. The constructor fills the File menu from the resource
 * table and routes each command through Forward to the client or its active result window. The
 * print commands stay enabled only while that window has a printer. Sizing to the screen happens
 * after the window manager answers: shows, moves and resizes queue FitToScreen until the
 * decorations are known. BeginBusy and EndBusy bracket a background run, during which status tips
 * are swallowed and a close request is held.
 */
#include "shell/dec_mdi_frame.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "shell/qt/app_icon.h"
#include "shell/qt/qt_text.h"
#include "resources/shell_resources.h"
#include "shell/list_win.h"
#include "shell/trans_client.h"

namespace shell {

TDecMDIFrame::TDecMDIFrame(const std::string& title, TTransClient* client) : client_(client) {
  setObjectName(QStringLiteral("TDecMDIFrame"));
  setWindowTitle(ui::ToQString(title));
  setWindowIcon(ui::ProgramIcon());
  QMenu* file = menuBar()->addMenu(ui::ToQString(resources::kFrameMenuTitle));
  file->setObjectName(QStringLiteral("100"));
  for (const resources::TMenuItem& item : resources::FrameMenu()) {
    // A zero command marks a separator in the menu table.
    if (item.command == 0) {
      file->addSeparator();
      continue;
    }
    QAction* action = file->addAction(ui::ToQString(item.text));
    action->setObjectName(QString::number(item.command));
    actions_[item.command] = action;
    // The command is copied so the lambda captures its number and not the loop variable.
    const int command = item.command;
    connect(action, &QAction::triggered, this, [this, command] { Forward(command); });
  }
  // The enablers are refreshed each time the menu opens and whenever another sub-window becomes
  // active.
  connect(file, &QMenu::aboutToShow, this, [this] { UpdateEnablers(); });

  controlBar_ = addToolBar(QString());
  controlBar_->setMovable(false);
  QFont barFont = controlBar_->font();
  barFont.setPointSize(10);
  controlBar_->setFont(barFont);

  setCentralWidget(client_);
  client_->SetFrame(this);
  connect(client_, &QMdiArea::subWindowActivated, this, [this] { UpdateEnablers(); });
  // The first geometry covers the whole available area; FitToScreen later takes the decorations
  // off it.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  UpdateEnablers();
}

QRect FittedInnerGeometry(const QRect& available, const QMargins& decorations) {
  return available.marginsRemoved(decorations);
}

bool TDecMDIFrame::event(QEvent* event) {
  // The menus' status tips (empty ones too) would replace the notice of a run in progress.
  if (busy_ && event->type() == QEvent::StatusTip) return true;
  switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowStateChange:
      // The fit is deferred to the event loop, so it sees the geometry after this event has been
      // handled.
      if (fitPending_) QTimer::singleShot(0, this, [this] { FitToScreen(); });
      break;
    default: break;
  }
  return QMainWindow::event(event);
}

void TDecMDIFrame::FitToScreen() {
  // Only a shown, normal window is fitted; the minimised, maximised and full-screen states keep
  // their own size.
  if (!fitPending_ || !isVisible() || isMinimized() || isMaximized() || isFullScreen()) return;
  const QScreen* shown = screen();
  if (!shown) return;
  const QRect available = shown->availableGeometry();
  const QRect frame = frameGeometry(), inner = geometry();
  // Each margin is the gap between the frame and the inner rectangle; a frame top at 0 with the
  // inner top at 30 gives a top margin of 30.
  const QMargins decorations(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                             frame.bottom() - inner.bottom());
  if (!available.contains(frame)) {
    constexpr int kMostMoves = 4;
    // The fourth move ends the fitting, so a window manager that keeps refusing the geometry
    // cannot cause endless moves.
    if (++fitMoves_ >= kMostMoves) fitPending_ = false;
    setGeometry(FittedInnerGeometry(available, decorations));
  }
  // Without decorations there may still be a window manager to come; with them the fit is done.
  if (!decorations.isNull()) fitPending_ = false;
}

void TDecMDIFrame::BringForward() {
  showNormal();
  raise();
  activateWindow();
}

void TDecMDIFrame::BeginBusy(const std::string& notice, const std::string& closeNotice) {
  // The title is saved only when no run is already in progress, so a repeated BeginBusy does not
  // save the busy title.
  if (!busy_) title_ = windowTitle();
  busy_ = true;
  // A close kept from an earlier run is forgotten.
  closeKept_ = false;
  closeNotice_ = closeNotice;
  ShowBusyNotice(notice);
}

bool TDecMDIFrame::EndBusy() {
  // Without a run in progress, EndBusy returns false and changes nothing.
  if (!busy_) return false;
  busy_ = false;
  setWindowTitle(title_);
  statusBar()->clearMessage();
  statusBar()->hide();
  return closeKept_;
}

void TDecMDIFrame::ShowBusyNotice(const std::string& notice) {
  const QString text = ui::ToQString(notice);
  setWindowTitle(title_ + QStringLiteral(" - ") + text);
  statusBar()->show();
  statusBar()->showMessage(text);
}

void TDecMDIFrame::closeEvent(QCloseEvent* event) {
  if (busy_) {
    // The run cannot be stopped: the close is taken when it ends.
    event->ignore();
    closeKept_ = true;
    // The title and status line say the close notice from now until the run ends.
    ShowBusyNotice(closeNotice_);
    return;
  }
  QMainWindow::closeEvent(event);
}

// The client outlives this body: result windows that it hides while the frame is destroyed
// must not reach the enablers, whose actions are gone by then.
TDecMDIFrame::~TDecMDIFrame() { client_->disconnect(this); }

QAction* TDecMDIFrame::Action(int command) const {
  const auto found = actions_.find(command);
  // Returns null for a command that the menu table did not have.
  return found == actions_.end() ? nullptr : found->second;
}

void TDecMDIFrame::UpdateEnablers() {
  const TListWin* window = client_->ActiveListWin();
  // No active result window counts as no printer.
  const bool printing = window && window->HasPrinter();
  for (int command : {resources::kCmPageParameters, resources::kCmPrint, resources::kCmPrinterSetup}) {
    actions_[command]->setEnabled(printing);
  }
}

void TDecMDIFrame::Forward(int command) {
  if (command == resources::kCmExit) {
    // Exit goes to the client and needs no active window.
    client_->CmExit();
    return;
  }
  TListWin* window = client_->ActiveListWin();
  // The other commands need a result window in front; without one they are dropped.
  if (!window) return;
  switch (command) {
    case resources::kCmPageParameters: window->CmPageParameters(); break;
    case resources::kCmPrint: window->CmPrint(); break;
    case resources::kCmPrinterSetup: window->CmPrinterSetup(); break;
    default: break;
  }
}

}  // namespace shell
