#pragma once
// Every modal window that the shell opens goes through one replaceable function per kind:
// message boxes, the font, colour, print and page-setup dialogs, and the shell's own dialogs
// (the page-parameters dialog). The defaults run the Qt dialogs; tests put functions of
// their own in their place, which record what was asked and give the answer.
#include <QColor>
#include <QFont>
#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QPrinter;
class QWidget;

namespace ui {

// Message-box styles and answers keep the Win32 numbers.
enum MessageStyle { kMbOk = 0x00, kMbYesNo = 0x04, kMbIconQuestion = 0x20, kMbIconExclamation = 0x30,
                    kMbIconInformation = 0x40 };
enum MessageAnswer { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };

struct TMessageRequest {
  QString text;
  QString caption;
  int style = 0;
  QWidget* owner = nullptr;  // none: a box that belongs to no window
};
using MessageBoxHook = std::function<int(const TMessageRequest&)>;

// The chosen font, or none when the dialog was cancelled.
using FontDialogHook = std::function<std::optional<QFont>(const QFont& initial, QWidget* parent)>;
using ColorDialogHook = std::function<std::optional<QColor>(const QColor& initial, QWidget* parent)>;

// The print dialog's answer: accepted, and the range of pages asked for (0, 0: all).
struct TPrintAnswer {
  bool accepted = false;
  int fromPage = 0;
  int toPage = 0;
};
using PrintDialogHook = std::function<TPrintAnswer(QPrinter& printer, int pageCount, QWidget* parent)>;
using PageSetupHook = std::function<bool(QPrinter& printer, QWidget* parent)>;
// Runs one of the shell's dialogs modally and returns its result (QDialog::Accepted or Rejected).
using DialogHook = std::function<int(QDialog& dialog)>;

int RunMessageBox(const TMessageRequest& request);
std::optional<QFont> RunFontDialog(const QFont& initial, QWidget* parent);
std::optional<QColor> RunColorDialog(const QColor& initial, QWidget* parent);
TPrintAnswer RunPrintDialog(QPrinter& printer, int pageCount, QWidget* parent);
bool RunPageSetupDialog(QPrinter& printer, QWidget* parent);
int RunDialog(QDialog& dialog);

// Replace a hook; an empty function puts the default back.
void SetMessageBoxHook(MessageBoxHook hook);
void SetFontDialogHook(FontDialogHook hook);
void SetColorDialogHook(ColorDialogHook hook);
void SetPrintDialogHook(PrintDialogHook hook);
void SetPageSetupHook(PageSetupHook hook);
void SetDialogHook(DialogHook hook);

// Every hook back to its default.
void ResetModalHooks();

}  // namespace ui
