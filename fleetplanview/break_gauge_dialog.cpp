/*
 * Builds the progress dialog from labels whose object names are their numeric ids, and drives a
 * caller's computation from a Qt timer, one step per tick. Execute arms setup and runs the modal
 * loop. The first show event starts the timer and fills the texts, and from then on ready_ lets
 * SetPar, SetFound and SetMsg write to the labels. A finished step accepts; Cancel, Esc, closing
 * the window or a thrown step reject. Every ending passes through done, which stops the timer and
 * shows the last iteration that was held back.
 */
#include "fleetplanview/break_gauge_dialog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimerEvent>
#include <QVBoxLayout>
#include <cinttypes>
#include <utility>

#include "common/report/debug_log.h"
#include "common/report/os_time.h"
#include "platform/clock.h"
#include "shell/qt/modal_hooks.h"
#include "shell/qt/qt_text.h"
#include "resources/fleetplanview_resources.h"
#include "shell/core/string_table.h"

namespace fleetplanview {
namespace {

// The iteration number is painted at most this often: a tick may take far less than a
// millisecond, and painting the dialog on every one would cost more than the step.
constexpr int64_t kRepaintMs = 40;

// The found line holds at most 255 bytes; a longer text is cut at a character's start.
constexpr size_t kFoundTextSize = 256;

std::string FoundText(const std::string& format, float value) {
  std::string text = shell::FormatText(format.c_str(), static_cast<double>(value));
  if (text.size() >= kFoundTextSize) {
    // Starts at byte 255 and steps back over UTF-8 continuation bytes (10xxxxxx), so the resize
    // drops a character rather than splitting it; with 300 'a' before " %g", byte 255 is an 'a'
    // and 255 'a's remain.
    size_t cut = kFoundTextSize - 1;
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    text.resize(cut);
  }
  return text;
}

// A text's address for the trace, null when the text is not set.
const void* TextAddress(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

QLabel* AddLabel(QBoxLayout* row, const char* text, int id, bool framed) {
  auto* label = new QLabel(QString::fromUtf8(text));
  // Control looks labels up by this decimal name, so a label with id 0 has no name and cannot be
  // found.
  if (id != 0) label->setObjectName(QString::number(id));
  if (framed) {
    label->setFrameStyle(QFrame::Box | QFrame::Plain);
    label->setAlignment(Qt::AlignCenter);
  }
  row->addWidget(label);
  return label;
}

}  // namespace

TBreakGaugeDialog::TBreakGaugeDialog(QWidget* parent, void* data, GaugeStepFn fcalc, TBreakGaugeOptions options)
    : QDialog(parent),
      totIter_(options.totIter),
      data_(data),
      debug_(options.debug),
      title_(std::move(options.title)),
      msgt_(std::move(options.msgt)),
      msgFnd_(std::move(options.msgFnd)),
      msgFndUpd_(std::move(options.msgFndUpd)),
      idMsg_(options.idMsg),
      idFnd_(options.idFnd),
      id_(options.id),
      fcalc_(fcalc),
      fvalue_(options.fvalue) {
  // The labels exist only after BuildResource, so the lookups must follow it; each pointer stays
  // null when its option is off or no label carries the id.
  BuildResource();
  if (options.showIteration) per_ = Control(206);
  if (totIter_ != 0) tot_ = Control(207);
  if (idMsg_ != 0) msg_ = Control(idMsg_);
  if (idFnd_ != 0) fnd_ = Control(idFnd_);
}

TBreakGaugeDialog::~TBreakGaugeDialog() { StopTimer(); }

void TBreakGaugeDialog::BuildResource() {
  setObjectName(QString::number(kGaugeDialogId));
  setWindowTitle(QString::fromUtf8(resources::kGaugeCaption));
  // Modal to the whole application and without an owner: the frame is minimised during the
  // run, and a window transient for an iconified one may be hidden with it.
  setWindowModality(Qt::ApplicationModal);
  auto* column = new QVBoxLayout(this);
  auto* message = new QLabel(QString::fromUtf8(resources::kGaugeMessage));
  message->setObjectName(QString::number(kGaugeMessageId));
  message->setAlignment(Qt::AlignCenter);
  column->addWidget(message);

  auto* counts = new QHBoxLayout;
  AddLabel(counts, resources::kGaugeExecuted, 0, false);
  // Label 206 starts at "0" and 207 starts empty, so a total of 0 leaves 207 blank; the minimum
  // widths, in average characters, keep changing numbers from resizing the row.
  AddLabel(counts, "0", 206, true)->setMinimumWidth(fontMetrics().averageCharWidth() * 7);
  AddLabel(counts, resources::kGaugeOf, 0, false);
  AddLabel(counts, "", 207, true)->setMinimumWidth(fontMetrics().averageCharWidth() * 9);
  AddLabel(counts, resources::kGaugeIterations, 0, false);
  column->addLayout(counts);

  auto* found = new QLabel;
  found->setObjectName(QString::number(kGaugeFoundId));
  found->setAlignment(Qt::AlignCenter);
  found->setMinimumWidth(fontMetrics().averageCharWidth() * 48);
  column->addWidget(found);

  auto* cancel = new QPushButton(QString::fromUtf8(resources::kGaugeCancel));
  cancel->setObjectName(QString::number(ui::kIdCancel));
  connect(cancel, &QPushButton::clicked, this, [this] { CmCancel(); });
  column->addWidget(cancel, 0, Qt::AlignHCenter);
}

QLabel* TBreakGaugeDialog::Control(int id) const { return findChild<QLabel*>(QString::number(id)); }

int TBreakGaugeDialog::Execute() {
  // Clears the previous run's error and end mark, and arms setupPending_ so that this run's first
  // show event runs SetupWindow.
  error_ = nullptr;
  killed_ = false;
  setupPending_ = true;
  executeStart_ = platform::NowNs();
  const int result = exec();
  setupPending_ = false;
  if (error_) std::rethrow_exception(std::exchange(error_, nullptr));
  // Only accept, reached from a finished step, gives kIdOk; every reject gives kIdCancel.
  return result == QDialog::Accepted ? ui::kIdOk : ui::kIdCancel;
}

void TBreakGaugeDialog::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Only the first show of each Execute runs setup, so a later show leaves the running timer and
  // the texts alone.
  if (!setupPending_) return;
  setupPending_ = false;
  SetupWindow();
}

void TBreakGaugeDialog::SetupWindow() {
  StopTimer();
  // A period of 0 fires whenever the event loop has no other events pending; PreciseTimer keeps a
  // 1 ms period close to 1 ms.
  timerId_ = startTimer(timerPeriodMs_, Qt::PreciseTimer);
  if (tot_) tot_->setText(QString::number(totIter_));
  if (!title_.empty()) setWindowTitle(ui::ToQString(title_));
  if (msg_ && !msgt_.empty()) msg_->setText(ui::ToQString(msgt_));
  // The found line goes back to msgFnd_ at every setup, which is why a SetMsgFnd text appears only
  // at the next Execute.
  if (fnd_ && !msgFnd_.empty()) fnd_->setText(ui::ToQString(msgFnd_));
  // A false fndShown_ lets SetFound(nullptr) show the format once per run, ready_ opens the
  // reports, and lastPaintMs_ 0 keeps a previous run's paint from delaying this run's first
  // report.
  fndShown_ = false;
  ready_ = true;
  lastPaintMs_ = 0;
}

void TBreakGaugeDialog::StopTimer() {
  if (timerId_ != 0) killTimer(timerId_);
  timerId_ = 0;
}

void TBreakGaugeDialog::timerEvent(QTimerEvent* event) {
  if (event->timerId() != timerId_ || timerId_ == 0) {
    QDialog::timerEvent(event);
    return;
  }
  // inStep_ is set during a step, so a tick delivered by an event loop that the step runs itself
  // returns here, and steps never nest.
  if (!fcalc_ || inStep_) return;
  if (debug_) {
    start_ = platform::NowMs();
    if (nTick_ == 0) start0_ = start_;
    ++nTick_;
  }
  bool finished = false;
  inStep_ = true;
  const int64_t stepStart = platform::NowNs();
  // A thrown exception is kept instead of leaving the event handler; Execute rethrows it after
  // exec has returned.
  try {
    finished = fcalc_(this, data_);
  } catch (...) {
    error_ = std::current_exception();
  }
  stepNs_ += platform::NowNs() - stepStart;
  ++stepsRun_;
  inStep_ = false;
  if (error_) {
    done(QDialog::Rejected);
    return;
  }
  // The dialog ended while the step ran (Cancel inside a nested event loop): it stays ended.
  if (timerId_ == 0) return;
  // Shows an iteration that SetPar held back under the 40 ms limit, once that limit has passed.
  if (perPending_ && platform::NowMs() - lastPaintMs_ >= kRepaintMs) Repaint();
  std::FILE* log = debug_ ? common::DebugLog() : nullptr;
  if (log) {
    end_ = platform::NowMs();
    std::fprintf(log, "TBreakGaugeDialog::EvTimer start=%" PRId64 " end=%" PRId64 " dt=%g CLOCKS_PER_SEC=%d\n",
                 start_, end_, static_cast<double>(end_ - start_) / 1000.0, 1000);
    std::fflush(log);
  }
  if (!finished) return;
  if (log) {
    std::fprintf(log, "TBreakGaugeDialog::EvTimer start0=%" PRId64 " end=%" PRId64 " tot_dt=%g CLOCKS_PER_SEC=%d\n",
                 start0_, end_, static_cast<double>(end_ - start0_) / 1000.0, 1000);
    std::fflush(log);
  }
  // The timer stops before accept so no later tick runs a step; killed_ tells CmCancel that the
  // timer is already gone.
  StopTimer();
  killed_ = true;
  accept();
}

void TBreakGaugeDialog::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    CmCancel();
    return;
  }
  QDialog::keyPressEvent(event);
}

void TBreakGaugeDialog::CmCancel() {
  if (!killed_) StopTimer();
  if (std::FILE* log = common::DebugLog()) {
    std::fputs("TBreakGaugeDialog::CmCancel\n", log);
    common::PrintOsTime(log);
    std::fflush(log);
  }
  reject();
}

void TBreakGaugeDialog::done(int result) {
  StopTimer();
  ShowPendingPar();
  if (executeStart_ != 0) executeNs_ += platform::NowNs() - executeStart_;
  executeStart_ = 0;
  QDialog::done(result);
}

void TBreakGaugeDialog::SetPar(int iteration, int /*unused*/) {
  if (!per_ || iteration == perOld_ || !ready_) return;
  perOld_ = iteration;
  perPending_ = true;
  // Within 40 ms of the last paint, the number waits in perPending_ for a later tick or for done.
  if (platform::NowMs() - lastPaintMs_ >= kRepaintMs) Repaint();
  if (std::FILE* log = debug_ ? common::DebugLog() : nullptr) {
    std::fprintf(log, "TBreakGaugeDialog::SetPar per=%d\n", iteration);
    std::fflush(log);
  }
}

void TBreakGaugeDialog::ShowPendingPar() {
  if (!perPending_ || !per_) return;
  per_->setText(QString::number(perOld_));
  perPending_ = false;
}

void TBreakGaugeDialog::Repaint() {
  ShowPendingPar();
  repaint();
  lastPaintMs_ = platform::NowMs();
}

void TBreakGaugeDialog::SetFound(const float* value) {
  // Ignored without the found line or a format, and for nullptr once the format has been shown in
  // this run.
  if (!fnd_ || msgFndUpd_.empty() || (!value && fndShown_)) return;
  std::string text;
  if (!value) {
    text = msgFndUpd_;
    fndShown_ = true;
  } else {
    const float x = fvalue_ ? fvalue_(data_, *value) : *value;
    text = FoundText(msgFndUpd_, x);
  }
  // Before setup nothing is written and fndShown_ is cleared, so an early nullptr report does not
  // block the format after setup.
  if (!ready_) {
    fndShown_ = false;
    return;
  }
  fnd_->setText(ui::ToQString(text));
  Repaint();
}

void TBreakGaugeDialog::SetMsg(const std::string& text) {
  if (msg_ && ready_) msg_->setText(ui::ToQString(text));
}

void TBreakGaugeDialog::SetMsgFnd(const std::string& text) { msgFnd_ = text; }

void TBreakGaugeDialog::Print(std::FILE* file) const {
  if (!file) return;
  std::fprintf(file, "TBreakGaugeDialog this=%p Id=%d Per=%p Tot=%p Msg=%p Fnd=%p Id_msg=%d Id_fnd=%d\n",
               static_cast<const void*>(this), id_, static_cast<void*>(per_), static_cast<void*>(tot_),
               static_cast<void*>(msg_), static_cast<void*>(fnd_), idMsg_, idFnd_);
  std::fprintf(file, "TBreakGaugeDialog tot_iter=%d data=%p fcalc=%p Title=%p msgt=%p Msg_fnd=%p Msg_fnd_upd=%p\n",
               totIter_, data_, reinterpret_cast<void*>(fcalc_), TextAddress(title_), TextAddress(msgt_),
               TextAddress(msgFnd_), TextAddress(msgFndUpd_));
  const std::pair<const char*, const std::string*> texts[] = {
      {"Title", &title_}, {"msgt", &msgt_}, {"Msg_fnd", &msgFnd_}, {"Msg_fnd_upd", &msgFndUpd_}};
  for (const auto& [name, text] : texts) {
    if (!text->empty()) std::fprintf(file, "%s=<%s> ", name, text->c_str());
  }
  std::fputs("\n", file);
  std::fflush(file);
}

}  // namespace fleetplanview
