/*
 * Routes every modal window that the shell opens through one swappable function per kind, each
 * held in a file-local THookSlot that starts on a default running the matching Qt dialog. The Run
 * functions fetch the slot's current function and call it, so callers cannot tell whether a real
 * dialog or a replacement answered. The Set functions install a replacement, and an empty function
 * restores the default; ResetModalHooks does that for every kind.
 */
#include "shell/qt/modal_hooks.h"

#include "shell/qt/print_dialog.h"

#include <QAbstractPrintDialog>
#include <QColorDialog>
#include <QDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

namespace ui {
namespace {

int DefaultMessageBox(const TMessageRequest& request) {
  QMessageBox box(request.owner);
  box.setWindowTitle(request.caption);
  box.setText(request.text);
  // The high nibble picks the icon and the low nibble the buttons: style 0x34 gives icon 0x30, a
  // Warning, and buttons 0x04, Yes and No.
  const int icon = request.style & 0xF0;
  box.setIcon(icon == kMbIconQuestion ? QMessageBox::Question
              : icon == kMbIconExclamation ? QMessageBox::Warning
              : icon == kMbIconInformation ? QMessageBox::Information
                                           : QMessageBox::NoIcon);
  // Only the Yes/No set gets two buttons; any other button bits show OK alone, and the answer is
  // then always kIdOk. Closing a Yes/No box any way but Yes answers kIdNo.
  if ((request.style & 0x0F) == kMbYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? kIdYes : kIdNo;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return kIdOk;
}

std::optional<QFont> DefaultFontDialog(const QFont& initial, QWidget* parent) {
  bool ok = false;
  const QFont font = QFontDialog::getFont(&ok, initial, parent);
  // QFontDialog::getFont leaves ok false on cancel, which becomes an empty optional.
  if (!ok) return std::nullopt;
  return font;
}

std::optional<QColor> DefaultColorDialog(const QColor& initial, QWidget* parent) {
  const QColor color = QColorDialog::getColor(initial, parent);
  // getColor returns an invalid colour when cancelled.
  if (!color.isValid()) return std::nullopt;
  return color;
}

TPrintAnswer DefaultPrintDialog(QPrinter& printer, int pageCount, QWidget* parent) {
  TPrintDialog dialog(&printer, parent);
  // A report with no pages still offers pages 1 to 1, so the dialog always has a range that is not
  // empty.
  dialog.setMinMax(1, std::max(1, pageCount));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  TPrintAnswer answer;
  answer.accepted = dialog.exec() == QDialog::Accepted;
  if (answer.accepted && dialog.OutputFileName() != printer.outputFileName()) {
    printer.setOutputFileName(dialog.OutputFileName());
  }
  // Without a page range the answer keeps 0, 0, meaning all pages.
  if (printer.printRange() == QPrinter::PageRange) {
    answer.fromPage = printer.fromPage();
    answer.toPage = printer.toPage();
  }
  return answer;
}

bool DefaultPageSetup(QPrinter& printer, QWidget* parent) {
  QPageSetupDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

int DefaultDialog(QDialog& dialog) { return dialog.exec(); }

// One replaceable function with its default.
template <class Hook>
class THookSlot {
 public:
  explicit THookSlot(Hook fallback) : fallback_(fallback), current_(fallback) {}
  // An empty function puts the fallback back, so a slot never holds an empty function to call.
  void Set(Hook hook) { current_ = hook ? std::move(hook) : fallback_; }
  const Hook& operator()() const { return current_; }

 private:
  Hook fallback_;
  Hook current_;
};

THookSlot<MessageBoxHook> messageHook{DefaultMessageBox};
THookSlot<FontDialogHook> fontHook{DefaultFontDialog};
THookSlot<ColorDialogHook> colorHook{DefaultColorDialog};
THookSlot<PrintDialogHook> printHook{DefaultPrintDialog};
THookSlot<PageSetupHook> setupHook{DefaultPageSetup};
THookSlot<DialogHook> dialogHook{DefaultDialog};

}  // namespace

int RunMessageBox(const TMessageRequest& request) { return messageHook()(request); }
std::optional<QFont> RunFontDialog(const QFont& initial, QWidget* parent) { return fontHook()(initial, parent); }
std::optional<QColor> RunColorDialog(const QColor& initial, QWidget* parent) { return colorHook()(initial, parent); }
TPrintAnswer RunPrintDialog(QPrinter& printer, int pageCount, QWidget* parent) {
  return printHook()(printer, pageCount, parent);
}
bool RunPageSetupDialog(QPrinter& printer, QWidget* parent) { return setupHook()(printer, parent); }
int RunDialog(QDialog& dialog) { return dialogHook()(dialog); }

void SetMessageBoxHook(MessageBoxHook hook) { messageHook.Set(std::move(hook)); }
void SetFontDialogHook(FontDialogHook hook) { fontHook.Set(std::move(hook)); }
void SetColorDialogHook(ColorDialogHook hook) { colorHook.Set(std::move(hook)); }
void SetPrintDialogHook(PrintDialogHook hook) { printHook.Set(std::move(hook)); }
void SetPageSetupHook(PageSetupHook hook) { setupHook.Set(std::move(hook)); }
void SetDialogHook(DialogHook hook) { dialogHook.Set(std::move(hook)); }

void ResetModalHooks() {
  SetMessageBoxHook({});
  SetFontDialogHook({});
  SetColorDialogHook({});
  SetPrintDialogHook({});
  SetPageSetupHook({});
  SetDialogHook({});
}

}  // namespace ui
