/*
 * Builds and runs the result window around a TListModel and a TListView. Create loads the file
 * into the model, and only then does InitPages count the window in the shell state and run Layout.
 * Layout measures the page from the printer, or without one, lays the model out to fit, makes the
 * screen fonts and metrics and ends in Changed, the common tail of every edit. CalcPageSize
 * computes the page geometry and the scales, which PageBand, CmFont and CmPrint reuse, so they are
 * as current as the last Layout. The viewCount increment is undone once, either in closeEvent or
 * in the destructor, guarded by counted_.
 */
#include "shell/list_win.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QPageLayout>
#include <QPrinter>
#include <QScrollBar>
#include <algorithm>
#include <cmath>
#include <system_error>

#include "shell/qt/app_icon.h"
#include "shell/qt/modal_hooks.h"
#include "shell/qt/printer_info.h"
#include "shell/qt/qt_text.h"
#include "resources/shell_resources.h"
#include "shell/core/report_text.h"
#include "shell/core/string_table.h"
#include "shell/dialog_helpers.h"
#include "shell/list_printout.h"
#include "shell/list_view.h"
#include "shell/message_helpers.h"
#include "shell/page_dialog.h"
#include "shell/shell_state.h"
#include "shell/trans_client.h"

namespace shell {

TListWin* TListWin::Create(TTransClient* client, const std::string& title, const std::string& fileName,
                           QPrinter& printer, const std::string& caption, const TListOptions& options, int& code) {
  // Zero on success; each failure sets its own ListWinFailure code before returning null.
  code = 0;
  if (!client) {
    code = kNoClient;
    return nullptr;
  }
  // The cursor is restored before the load result is checked, so it comes back on failure too.
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // The unique_ptr deletes the half-built window when loading fails; ownership is released only on
  // success.
  auto window = std::unique_ptr<TListWin>(new TListWin(client, printer, caption));
  const bool loaded = window->model_.Load(fileName, options, DecodeUtf8(LoadString(resources::kPageLabelId)));
  QGuiApplication::restoreOverrideCursor();
  if (!loaded) {
    code = kFileUnreadable;
    return nullptr;
  }
  window->fileName_ = fileName;
  window->setWindowTitle(ui::ToQString(title));
  // Counting and layout happen only for a loaded window, so viewCount never includes a failed one.
  window->InitPages();
  return window.release();
}

TListWin::TListWin(TTransClient*, QPrinter& printer, std::string caption)
    : printer_(printer), caption_(std::move(caption)) {
  // Closing deletes the window, which runs the destructor.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowIcon(ui::ProgramIcon());
  view_ = new TListView(*this);
  setWidget(view_);
  MakeActions();
}

TListWin::~TListWin() {
  // Reached with counted_ still set only when no accepted close event came first.
  if (counted_) --ShellState().viewCount;
}

void TListWin::MakeActions() {
  popup_ = new QMenu(this);
  popup_->setObjectName(QStringLiteral("2002"));
  for (const resources::TMenuItem& item : resources::ViewPopupMenu()) {
    QAction* action = popup_->addAction(ui::ToQString(item.text));
    action->setObjectName(QString::number(item.command));
    // Each menu item's action is stored under its command number, so accelerators and handlers can
    // find it.
    actions_[item.command] = action;
  }
  // Accelerators 20400: shortcuts of this window and its view.
  for (const resources::TAccelerator& accelerator : resources::ViewAccelerators()) {
    QAction* action = actions_[accelerator.command];
    // The accelerators reuse the menu's actions, so a shortcut and its menu item trigger the same
    // action; the widget-with-children context lets the shortcut fire only while the focus is in
    // this window or its view.
    action->setShortcut(QKeySequence(Qt::CTRL | static_cast<Qt::Key>(accelerator.ctrlKey)));
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(action);
  }
  // Only the font and page-break commands are connected here.
  connect(actions_[resources::kCmFont], &QAction::triggered, this, [this] { CmFont(); });
  connect(actions_[resources::kCmInsertPageBreak], &QAction::triggered, this, [this] { CmInsertPageBreak(); });
  connect(actions_[resources::kCmDeletePageBreak], &QAction::triggered, this, [this] { CmDeletePageBreak(); });
  // Enabled states are refreshed just before the popup appears, so they match the current
  // selection.
  connect(popup_, &QMenu::aboutToShow, this, [this] { UpdateEnablers(); });
}

QAction* TListWin::Action(int command) const {
  // find rather than operator[], so an unknown command gives null without adding an entry.
  const auto found = actions_.find(command);
  return found == actions_.end() ? nullptr : found->second;
}

bool TListWin::HasPrinter() const { return ui::HasPrinter(printer_); }

void TListWin::InitPages() {
  ++ShellState().viewCount;
  // counted_ marks the one increment that closeEvent or the destructor must undo.
  counted_ = true;
  Layout();
}

void TListWin::CalcPageSize() {
  const bool printer = HasPrinter();
  const TPaperInfo paper = ui::PaperInfoOf(printer_);
  // Without a printer the printer scale is default-constructed, and GetPaperSize is given null
  // instead of paper info.
  printerScale_ = printer ? ui::DeviceScaleOf(printer_) : TDeviceScale{};
  screenScale_ = ui::ScreenScaleOf(*view_);
  geometry_ = shell::CalcPageSize(GetPaperSize(printer ? &paper : nullptr), model_.Params().page, printerScale_,
                                  screenScale_);
}

TPageBand TListWin::PageBand() const {
  // Millimetres become printer pixels by the vertical scale, truncated: 12 mm at 23.6 px/mm gives
  // 283 (283.2).
  const auto px = [this](int mm) { return static_cast<int>(static_cast<float>(mm) * printerScale_.pxPerMmY); };
  return {px(geometry_.topOffset), px(geometry_.headerPosition), px(geometry_.footerPosition)};
}

void TListWin::Layout() {
  CalcPageSize();
  const bool printer = HasPrinter();
  // With a printer the text is measured on the printer itself, so the fit follows printer font
  // metrics; otherwise it is measured on the viewport.
  ui::TQtMeasurer measurer(printer ? static_cast<QPaintDevice*>(&printer_) : view_->viewport());
  model_.Layout(measurer, model_.FitTarget(printer, geometry_.printableWidth, geometry_.printableHeight, PageBand()));
  // Fonts and metrics come after the model's layout because they are read from its fonts and text
  // width.
  CreateFonts();
  CalcTextMetrics();
  Changed();
}

void TListWin::CreateFonts() {
  // Uses the viewport's vertical logical DPI.
  screenFonts_ = std::make_unique<ui::TDeviceFonts>(model_.Fonts(), view_->viewport()->logicalDpiY());
}

void TListWin::CalcTextMetrics() {
  metrics_ = ui::LineMetricsOf(*screenFonts_, view_->viewport());
  leftMarginPx_ = static_cast<int>(static_cast<float>(model_.Params().page.marginLeft) * screenScale_.pxPerMmX);
  // The wider of the paper on screen and the text: 100 characters at 8 px plus one column and a 40
  // px margin give 848 px, which beats an 800 px paper width.
  totalWidth_ = std::max(geometry_.paperWidthOnScreen, (model_.TextWidth() + 1) * metrics_.charWidth + leftMarginPx_);
}

void TListWin::Changed() {
  view_->SetScrollRanges();
  UpdateEnablers();
  view_->viewport()->update();
}

void TListWin::UpdateEnablers() {
  const bool printer = HasPrinter();
  // Font choice is enabled only with a printer, since it fits fonts to printer pages.
  actions_[resources::kCmFont]->setEnabled(printer);
  actions_[resources::kCmInsertPageBreak]->setEnabled(model_.CanInsertPageBreak(printer));
  actions_[resources::kCmDeletePageBreak]->setEnabled(model_.CanDeletePageBreak());
}

void TListWin::SelectAt(int y) {
  if (metrics_.lineHeight <= 0) return;
  // The row under the click is y / lineHeight plus the first visible line; Changed runs only when
  // Select reports a change.
  if (model_.Select(view_->verticalScrollBar()->value() + y / metrics_.lineHeight)) Changed();
}

void TListWin::ShowPopup(const QPoint& globalPos) {
  // With fewer than two pages no popup opens.
  if (model_.PageCount() < 2) return;
  UpdateEnablers();
  popup_->popup(globalPos);
}

void TListWin::CmInsertPageBreak() {
  // The condition is tested again here, so a call that does not come through an enabled action
  // does nothing.
  if (!model_.CanInsertPageBreak(HasPrinter())) return;
  if (model_.InsertPageBreak()) Changed();
}

void TListWin::CmDeletePageBreak() {
  if (!model_.CanDeletePageBreak()) return;
  if (model_.DeletePageBreak()) Changed();
}

void TListWin::CmFont() {
  if (!HasPrinter()) return;
  const TFitTarget target = model_.FitTarget(true, geometry_.printableWidth, geometry_.printableHeight, PageBand());
  ui::TQtMeasurer measurer(&printer_);
  TLogFont working = model_.NormalFont();
  int linesPerPage = model_.LinesPerPage();
  // Cancel always ends the loop and keeps the current font.
  for (;;) {
    if (!ChooseFontDlg(this, working)) return;
    // linesPerPage starts at the model's value and is passed to FontFitsPage on each try; whatever
    // it holds after the loop is stored.
    if (FontFitsPage(working, measurer, target, linesPerPage)) break;
    if (AskQuestionTextId(resources::kFontTooWideId, caption_, this) == ui::kIdYes) break;
  }
  model_.SetNormalFont(working);
  model_.SetLinesPerPage(linesPerPage);
  // The page size is unchanged, so only pagination, fonts and metrics are redone, not a full
  // Layout.
  model_.Paginate();
  CreateFonts();
  CalcTextMetrics();
  Changed();
}

void TListWin::CmPageParameters() {
  if (!HasPrinter()) return;
  bool changed = false;
  // The dialog writes straight into the model's parameters and sets changed when a value differs.
  TPageDialog dialog(this, kPageDialogResource, model_.Params(), model_.LineWidth(), changed);
  if (ui::RunDialog(dialog) != QDialog::Accepted) return;
  if (!model_.Params().header.empty()) model_.SetHeaderSet();
  // Layout is redone only when a value changed; the header flag above is set even when nothing
  // changed.
  if (changed) Layout();
}

void TListWin::SetMargins(int left, int right, int top, int bottom) {
  TPageSettings& page = model_.Params().page;
  page.marginLeft = left;
  page.marginRight = right;
  page.marginTop = top;
  page.marginBottom = bottom;
  Layout();
}

void TListWin::CmPrint() {
  // Nothing is printed for an empty text or without a printer.
  if (model_.LineCount() == 0 || !HasPrinter()) return;
  TPrintJob job = model_.MakePrintJob();
  // Offsets in printer pixels.
  job.leftOffset = static_cast<int>(static_cast<float>(geometry_.leftOffset) * printerScale_.pxPerMmX);
  const TPageBand band = PageBand();
  job.topOffset = band.bodyTop;
  job.headerPosition = band.headerTop;
  job.footerPosition = band.footerBottom;
  const TListPrintout printout(std::move(job), model_.Fonts());
  // The printer learns the file name and page count before the dialog, so the dialog can offer the
  // page range.
  ui::PreparePrintJob(printer_, fileName_, printout.PageCount());
  const ui::TPrintAnswer answer = ui::RunPrintDialog(printer_, printout.PageCount(), this);
  if (!answer.accepted) return;
  // The chosen pages are cut to the printout's count; an empty range prints nothing.
  const TPageRange range = CutPageRange(answer.fromPage, answer.toPage, printout.PageCount());
  if (range.Empty()) return;
  const TPrintOutcome outcome = printout.Print(printer_, range);
  if (!outcome) ShowPrintFailure(outcome);
}

// The box names the file or the printer; below it the system's reason, where there is one,
// and a word that the file may be damaged when its old content could not be put back.
void TListWin::ShowPrintFailure(const TPrintOutcome& outcome) {
  // An empty output file name means the job went to the printer, so the printer is named instead.
  const QString file = printer_.outputFileName();
  std::string text = file.isEmpty()
                         ? FormatId(resources::kPrinterFailedId, ui::ToUtf8(printer_.printerName()).c_str())
                         : FormatId(resources::kPrintFileFailedId, ui::ToUtf8(file).c_str());
  // An error of 0 adds no reason line.
  if (outcome.error != 0) text += "\n" + std::generic_category().message(outcome.error) + ".";
  if (outcome.damaged) text += std::string("\n") + LoadString(resources::kPrintFileDamagedId);
  ShowMessageText(text, caption_, this);
}

void TListWin::CmPrinterSetup() {
  if (!HasPrinter()) return;
  const TPageSettings& page = model_.Params().page;
  // The current margins go to the printer first, so the setup dialog opens with them.
  printer_.setPageMargins(QMarginsF(page.marginLeft, page.marginTop, page.marginRight, page.marginBottom),
                          QPageLayout::Millimeter);
  ui::RunPageSetupDialog(printer_, this);  // its answer is not examined
  QPageLayout layout = printer_.pageLayout();
  // The units are switched to millimetres so the margins are read in mm, like the model's.
  layout.setUnits(QPageLayout::Millimeter);
  const QMarginsF margins = layout.margins();
  const QMarginsF minimum = ui::MinimumMarginsMm(printer_);
  // Each margin is raised to the printer's minimum and then truncated: 4.7 mm against a minimum of
  // 6.35 mm gives 6.
  const auto raised = [](double margin, double least) { return static_cast<int>(std::max(margin, least)); };
  SetMargins(raised(margins.left(), minimum.left()), raised(margins.right(), minimum.right()),
             raised(margins.top(), minimum.top()), raised(margins.bottom(), minimum.bottom()));
}

void TListWin::closeEvent(QCloseEvent* event) {
  QMdiSubWindow::closeEvent(event);
  // Only an accepted close decrements, and clearing counted_ keeps the destructor from
  // decrementing a second time.
  if (event->isAccepted() && counted_) {
    --ShellState().viewCount;
    counted_ = false;
  }
}

}  // namespace shell
