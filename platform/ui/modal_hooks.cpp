/*
 * Routes each modal interaction (message box, font, color, print, page setup and any dialog)
 * through a replaceable hook kept in a function-local static, so a caller can answer without
 * showing a window. Each Run function calls the current hook, and each Set function installs one.
 * An empty hook restores the Qt-backed default, and ResetModalHooks restores all six. The hooks
 * are process-wide state shared by every caller.
 */
#include "platform/ui/modal_hooks.h"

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
  // Bits 4 to 7 of the style select the icon and bits 0 to 3 the buttons; an icon value matching
  // none of the three constants shows no icon.
  const int icon = request.style & 0xF0;
  box.setIcon(icon == kMbIconQuestion ? QMessageBox::Question
              : icon == kMbIconExclamation ? QMessageBox::Warning
              : icon == kMbIconInformation ? QMessageBox::Information
                                           : QMessageBox::NoIcon);
  if ((request.style & 0x0F) == kMbYesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    // Closing the box any way other than Yes, Escape included, counts as No.
    return box.exec() == QMessageBox::Yes ? kIdYes : kIdNo;
  }
  // Every other button value shows OK alone and always reports kIdOk.
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return kIdOk;
}

std::optional<QFont> DefaultFontDialog(const QFont& initial, QWidget* parent) {
  bool ok = false;
  // Only monospaced fonts are offered; cancelling yields nullopt rather than the initial font.
  const QFont font = QFontDialog::getFont(&ok, initial, parent, QString(), QFontDialog::MonospacedFonts);
  if (!ok) return std::nullopt;
  return font;
}

std::optional<QColor> DefaultColorDialog(const QColor& initial, QWidget* parent) {
  const QColor color = QColorDialog::getColor(initial, parent);
  // getColor returns an invalid color on cancel, which becomes nullopt here.
  if (!color.isValid()) return std::nullopt;
  return color;
}

TPrintAnswer DefaultPrintDialog(QPrinter& printer, int pageCount, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  // A page count of zero or less still offers page 1, so the range is never empty.
  dialog.setMinMax(1, std::max(1, pageCount));
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  TPrintAnswer answer;
  answer.accepted = dialog.exec() == QDialog::Accepted;
  // The range is read from the printer even after a cancel; without a page range, fromPage and
  // toPage keep their TPrintAnswer defaults.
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

// Being function-local, each static is built on first use, whatever order other files' statics
// start in.
MessageBoxHook& MessageHook() {
  static MessageBoxHook hook = DefaultMessageBox;
  return hook;
}
FontDialogHook& FontHook() {
  static FontDialogHook hook = DefaultFontDialog;
  return hook;
}
ColorDialogHook& ColorHook() {
  static ColorDialogHook hook = DefaultColorDialog;
  return hook;
}
PrintDialogHook& PrintHook() {
  static PrintDialogHook hook = DefaultPrintDialog;
  return hook;
}
PageSetupHook& SetupHook() {
  static PageSetupHook hook = DefaultPageSetup;
  return hook;
}
DialogHook& ShellDialogHook() {
  static DialogHook hook = DefaultDialog;
  return hook;
}

}  // namespace

int RunMessageBox(const TMessageRequest& request) { return MessageHook()(request); }
std::optional<QFont> RunFontDialog(const QFont& initial, QWidget* parent) { return FontHook()(initial, parent); }
std::optional<QColor> RunColorDialog(const QColor& initial, QWidget* parent) { return ColorHook()(initial, parent); }
TPrintAnswer RunPrintDialog(QPrinter& printer, int pageCount, QWidget* parent) {
  return PrintHook()(printer, pageCount, parent);
}
bool RunPageSetupDialog(QPrinter& printer, QWidget* parent) { return SetupHook()(printer, parent); }
int RunDialog(QDialog& dialog) { return ShellDialogHook()(dialog); }

// The stored hook is never left empty, so a Run call always has something to invoke.
void SetMessageBoxHook(MessageBoxHook hook) { MessageHook() = hook ? std::move(hook) : DefaultMessageBox; }
void SetFontDialogHook(FontDialogHook hook) { FontHook() = hook ? std::move(hook) : DefaultFontDialog; }
void SetColorDialogHook(ColorDialogHook hook) { ColorHook() = hook ? std::move(hook) : DefaultColorDialog; }
void SetPrintDialogHook(PrintDialogHook hook) { PrintHook() = hook ? std::move(hook) : DefaultPrintDialog; }
void SetPageSetupHook(PageSetupHook hook) { SetupHook() = hook ? std::move(hook) : DefaultPageSetup; }
void SetDialogHook(DialogHook hook) { ShellDialogHook() = hook ? std::move(hook) : DefaultDialog; }

void ResetModalHooks() {
  SetMessageBoxHook({});
  SetFontDialogHook({});
  SetColorDialogHook({});
  SetPrintDialogHook({});
  SetPageSetupHook({});
  SetDialogHook({});
}

}  // namespace ui
