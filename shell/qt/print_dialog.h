#pragma once
// Qt's print dialog, with its file check kept off files that the check would harm.
#include <QPrintDialog>
#include <QString>

namespace ui {

// When OK is pressed for a print into a file, Qt checks the file name first: it opens the
// file for appending (creating it) and removes it again when it did not exist. On a dangling
// symbolic link that creates the link's target and then removes the link itself; on a FIFO
// it blocks without a reader, and with one it ends the reader's input before anything is
// written. For such names (a dangling link, a FIFO, a device, a socket) the check runs on a
// fresh name in a private temporary folder instead, and the user's name is put back; the
// printer then holds the stand-in's name, which OutputFileName() corrects. Such a file that
// is there (all but the dangling link) first gets the question that Qt asks before it
// overwrites a plain file, in Qt's words; No keeps the dialog open and the file untouched.
// Where no stand-in can be made, Qt's check runs on the name itself, and a FIFO then has a
// reader of ours meanwhile, so that the check never waits for one.
class TPrintDialog : public QPrintDialog {
 public:
  TPrintDialog(QPrinter* printer, QWidget* parent);

  // The file that the print goes into after an accepted exec(): the user's name (a relative
  // one taken from the current directory), or empty when the print goes to a printer.
  QString OutputFileName() const;

 private:
  void CheckFields();

  bool standInUsed_ = false;
};

// True when the check of Qt's print dialog must not touch `path`: a dangling symbolic link,
// or a FIFO, device or socket (named directly or through links).
bool CheckWouldHarm(const QString& path);

}  // namespace ui
