#pragma once
// The fleet window program's progress dialog: a modal dialog that drives a long computation
// from a timer, one step per tick, shows the iteration, the total and the best value found,
// and lets the user stop the computation with Cancel.
#include <QDialog>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <string>

#include "common/optim/opt_gauge.h"

class QLabel;

namespace fleetplanview {

class TBreakGaugeDialog;

// One step of the computation; true when the computation is finished.
using GaugeStepFn = bool (*)(TBreakGaugeDialog* dialog, void* data);
// The value that the found line shows in place of the reported one.
using GaugeValueFn = float (*)(void* data, float value);

// The dialog's resource: its id, and the ids of its message and found lines.
inline constexpr int kGaugeDialogId = 650;
inline constexpr int kGaugeMessageId = 205;
inline constexpr int kGaugeFoundId = 208;

// What a dialog shows besides its steps; the defaults show the iteration and nothing else.
// Empty texts keep the resource's. Every member has an initialiser, so that a designated
// initialiser may leave any of them out.
struct TBreakGaugeOptions {
  int id = kGaugeDialogId;        // the dialog resource
  bool showIteration = true;      // control 206 shows the iteration
  int totIter = 0;                // shown in control 207 (0: none)
  bool debug = false;             // tracing into the debug log
  std::string title{};            // the caption
  int idMsg = 0;                  // the message line (0: none)
  std::string msgt{};             // its text
  int idFnd = 0;                  // the found line (0: none)
  std::string msgFnd{};           // the text the found line shows at set-up (the not-found text)
  std::string msgFndUpd{};        // the found format with one "%g" (empty: never updated)
  GaugeValueFn fvalue = nullptr;  // the value the found line shows (null: the reported one)
};

class TBreakGaugeDialog : public QDialog, public common::TOptGauge {
 public:
  // `fcalc` runs the steps; `data` is handed to it and to `options.fvalue` unchanged.
  TBreakGaugeDialog(QWidget* parent, void* data, GaugeStepFn fcalc, TBreakGaugeOptions options = {});
  ~TBreakGaugeDialog() override;

  // Runs the dialog modally: IDOK (1) when a step reported the end, IDCANCEL (2) after Cancel,
  // Esc or closing the window. A step that threw closed the dialog; its exception is
  // rethrown here, after the modal loop has ended.
  int Execute() override;
  // Shows the iteration number; the dialog is painted at once unless it was painted less than
  // 40 ms ago: then the number shows at the next paint, at the latest when the dialog ends.
  void SetPar(int iteration, int unused) override;
  void SetFound(const float* value) override;
  void SetMsg(const std::string& text);
  void SetMsgFnd(const std::string& text);
  // The dialog's settings as two trace lines and the texts it holds; nothing without a file.
  void Print(std::FILE* file) const;

  // The timer period; 0 (the default) ticks whenever the event loop is idle.
  void SetTimerPeriod(int ms) { timerPeriodMs_ = ms; }
  // Steps run, the time spent inside them and the time the dialog ran (from Execute to its
  // end; known once it has ended), since construction.
  int StepsRun() const { return stepsRun_; }
  int64_t StepNs() const { return stepNs_; }
  int64_t ExecuteNs() const { return executeNs_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  // accept(), reject() and closing the window all pass here: the timer stops, so no step
  // runs after the dialog has ended, in whatever event loop comes next.
  void done(int result) override;

 private:
  void BuildResource();
  // Starts the timer and fills the texts; the controls are ready afterwards.
  void SetupWindow();
  void CmCancel();
  void ShowPendingPar();
  // Shows a pending iteration number and paints the dialog at once.
  void Repaint();
  void StopTimer();
  QLabel* Control(int id) const;

  QLabel* per_ = nullptr;  // 206: the iteration; null when the display is off
  QLabel* tot_ = nullptr;  // 207: the total; null when totIter is 0
  QLabel* msg_ = nullptr;  // idMsg
  QLabel* fnd_ = nullptr;  // idFnd
  int totIter_;
  void* data_;
  bool killed_ = false;
  int perOld_ = 0;          // the iteration reported last
  bool perPending_ = false;  // ... and not yet shown
  int64_t lastPaintMs_ = 0;
  int64_t start0_ = 0, start_ = 0, end_ = 0;  // tracing: milliseconds
  int nTick_ = 0;
  bool debug_;
  std::string title_;
  std::string msgt_;
  std::string msgFnd_;
  std::string msgFndUpd_;
  int idMsg_, idFnd_, id_;
  bool fndShown_ = true;
  bool ready_ = false;
  GaugeStepFn fcalc_;
  GaugeValueFn fvalue_;

  int timerPeriodMs_ = 0;
  int timerId_ = 0;
  bool setupPending_ = false;  // the next show is this Execute's first
  bool inStep_ = false;        // a tick inside a step (a nested event loop) does nothing
  std::exception_ptr error_;   // what a step threw, until Execute rethrows it
  int stepsRun_ = 0;
  int64_t stepNs_ = 0;
  int64_t executeStart_ = 0;
  int64_t executeNs_ = 0;
};

}  // namespace fleetplanview
