#include "shell/qt/print_dialog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>

#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPrinter>
#include <QTemporaryDir>

namespace ui {
namespace {

QLineEdit* FileField(QPrintDialog& dialog) { return dialog.findChild<QLineEdit*>(QStringLiteral("filename")); }

bool IsSpecial(mode_t mode) { return S_ISFIFO(mode) || S_ISCHR(mode) || S_ISBLK(mode) || S_ISSOCK(mode); }

bool IsFifo(const QString& path) {
  struct stat st {};
  return stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISFIFO(st.st_mode);
}

}  // namespace

bool CheckWouldHarm(const QString& path) {
  if (path.isEmpty()) return false;
  const QByteArray name = QFile::encodeName(path);
  struct stat link {};
  if (lstat(name.constData(), &link) != 0) return false;
  struct stat target {};
  if (stat(name.constData(), &target) != 0) return S_ISLNK(link.st_mode) && errno == ENOENT;
  return IsSpecial(target.st_mode);
}

TPrintDialog::TPrintDialog(QPrinter* printer, QWidget* parent) : QPrintDialog(printer, parent) {
  // Qt runs its check from the buttons' accepted() signal, before accept(): the check is
  // wrapped by taking that connection over. Should Qt's wiring differ, its check stays as is.
  auto* buttons = findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
  if (buttons && disconnect(buttons, SIGNAL(accepted()), this, SLOT(_q_checkFields()))) {
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { CheckFields(); });
  }
}

void TPrintDialog::CheckFields() {
  QLineEdit* file = FileField(*this);
  const QString typed = file ? file->text() : QString();
  std::optional<QTemporaryDir> folder;
  if (file && file->isEnabled() && CheckWouldHarm(typed)) folder.emplace();
  const QString standIn = folder && folder->isValid() ? folder->filePath(QStringLiteral("print.pdf")) : QString();
  // A stand-in that cannot be made would have Qt's box name it: Qt's own check then.
  QFile probe(standIn);
  standInUsed_ = !standIn.isEmpty() && probe.open(QIODevice::WriteOnly | QIODevice::NewOnly) && probe.remove();
  // Qt's check asks before it overwrites a file that is there; on the stand-in it sees none, so
  // the question is asked here, in Qt's words. A dangling link names no file yet: no question.
  if (standInUsed_ && QFileInfo::exists(typed) &&
      QMessageBox::question(this, windowTitle(),
                            QPrintDialog::tr("%1 already exists.\nDo you want to overwrite it?").arg(typed),
                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes) {
    standInUsed_ = false;
    return;
  }
  // Without a stand-in Qt's check opens the name itself: a FIFO gets a reader of ours
  // meanwhile, so that the check never waits for one.
  int reader = -1;
  if (!standInUsed_ && folder && IsFifo(typed)) {
    reader = ::open(QFile::encodeName(typed).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  }
  if (standInUsed_) file->setText(standIn);
  // Runs Qt's check and, when it passes, accept().
  QMetaObject::invokeMethod(this, "_q_checkFields", Qt::DirectConnection);
  if (standInUsed_) file->setText(typed);
  if (reader >= 0) ::close(reader);
}

QString TPrintDialog::OutputFileName() const {
  const auto* file = findChild<QLineEdit*>(QStringLiteral("filename"));
  const QPrinter* target = printer();
  if (!file || !file->isEnabled() || !target || target->outputFileName().isEmpty() || file->text().isEmpty()) {
    return target ? target->outputFileName() : QString();
  }
  // Qt's dialog takes a relative file name as one of the home directory; the user means the
  // current directory, as everywhere else on the command line.
  if (QFileInfo(file->text()).isRelative()) return QFileInfo(file->text()).absoluteFilePath();
  return standInUsed_ ? file->text() : target->outputFileName();
}

}  // namespace ui
