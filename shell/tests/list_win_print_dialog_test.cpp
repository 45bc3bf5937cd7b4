// Qt's own print dialog, its Print button pressed, into names that Qt's check of the file
// would harm: a dangling symbolic link keeps its link and its target gets the PDF, and a FIFO's
// reader gets the whole PDF as its only input; the pages chosen in the dialog still hold. A
// file that is there, of any kind, gets Qt's question before it is overwritten, and a FIFO
// without a reader is refused without waiting.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "shell/core/print_file.h"
#include "shell/list_win.h"
#include "shell/tests/shell_test_support.h"
#include "shell/testing/active_modal.h"
#include "shell/trans_client.h"

namespace shell {
namespace {

namespace fs = std::filesystem;
using shell_test::TModalRecorder;

// What the readers of a FIFO get, one string for each writer from its open to its close, as
// `cat` would get each: a reader present all along, until Stop (however long a busy machine
// takes to print).
class TFifoReader {
 public:
  explicit TFifoReader(const std::string& path) : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK)), path_(path) {
    thread_ = std::thread([this] { Run(); });
  }
  ~TFifoReader() { Stop(); }
  // Ends the reading once what is in the FIFO has been read.
  std::vector<std::string> Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    return sessions_;
  }

 private:
  void Run() {
    std::string current;
    bool started = false;
    while (fd_ >= 0) {
      pollfd poller{fd_, POLLIN, 0};
      const int ready = poll(&poller, 1, 50);
      if (ready == 0) {
        if (stop_) break;
        continue;
      }
      char buffer[65536];
      const ssize_t got = read(fd_, buffer, sizeof buffer);
      if (got > 0) {
        current.append(buffer, static_cast<size_t>(got));
        started = true;
      } else if (got == 0) {
        // The writer closed: what it wrote is one reader's whole input. A new descriptor
        // waits for the next writer instead of reporting this end again.
        sessions_.push_back(current);
        current.clear();
        started = false;
        close(fd_);
        fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
      }
    }
    if (started) sessions_.push_back(current);
  }

  int fd_;
  std::string path_;
  std::atomic<bool> stop_{false};
  std::vector<std::string> sessions_;
  std::thread thread_;
};

class ListWinPrintDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    client.resize(1000, 700);
    client.show();
    ui::SetPrintDialogHook({});
  }
  TListWin* Open() {
    dir.Write("solution.out", shell_test::ReportText(300));
    int code = -7;
    TListWin* window = client.OpenView("Results of optimization", dir.File("solution.out"), false, code);
    EXPECT_EQ(code, 0);
    return window;
  }
  // Prints with Qt's dialog: `typed` into its file field, then its Print button pressed as a
  // user does (accept() alone skips Qt's check of the file); pages `from` to `to` when given.
  // A question is answered with `answer` and kept in `questions`; a dialog that stays open
  // after the button (`stayedOpen`) is then cancelled.
  void PrintThroughTheDialog(TListWin& window, const std::string& typed, int from = 0, int to = 0,
                             QMessageBox::StandardButton answer = QMessageBox::Yes) {
    questions.clear();
    stayedOpen = false;
    QTimer::singleShot(0, [this, typed, from, to, answer] {
      auto* dialog = shell_test::ActiveModal<QPrintDialog>("print dialog");
      if (!dialog) return;
      auto* file = dialog->findChild<QLineEdit*>("filename");
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      if (!file || !file->isEnabled() || !buttons || !buttons->button(QDialogButtonBox::Ok)) {
        ADD_FAILURE() << "the print dialog has no file field or no Print button";
        dialog->reject();
        return;
      }
      file->setText(QString::fromStdString(typed));
      if (from > 0) {
        auto* range = dialog->findChild<QRadioButton*>("printRange");
        auto* first = dialog->findChild<QSpinBox*>("from");
        auto* last = dialog->findChild<QSpinBox*>("to");
        if (!range || !first || !last) {
          ADD_FAILURE() << "the print dialog has no page range";
        } else {
          range->setChecked(true);
          first->setValue(from);
          last->setValue(to);
        }
      }
      QTimer answering;
      QObject::connect(&answering, &QTimer::timeout, [this, answer] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          questions.push_back(box->text().toStdString());
          if (QAbstractButton* button = box->button(answer)) {
            button->click();
          } else {
            box->reject();
          }
        }
      });
      answering.start(20);
      buttons->button(QDialogButtonBox::Ok)->click();
      offeredAfter = file->text().toStdString();
      answering.stop();
      stayedOpen = dialog->isVisible();
      if (stayedOpen) dialog->reject();
    });
    window.CmPrint();
  }

  testing_support::TempDir dir{"list_win_print_dialog"};
  TModalRecorder modal;
  TTransClient client;
  std::vector<std::string> questions;
  std::string offeredAfter;
  bool stayedOpen = false;
};

// Qt's question before it overwrites `name`, in its words.
std::string OverwriteQuestion(const std::string& name) {
  return name + " already exists.\nDo you want to overwrite it?";
}

// The device at `original` made anew as `copy`, so that a print that wrongly reached it would
// never touch the machine's own; the original itself where no device can be made.
std::string DeviceLike(const std::string& original, const std::string& copy) {
  struct stat st {};
  if (::stat(original.c_str(), &st) == 0 && ::mknod(copy.c_str(), S_IFCHR | 0666, st.st_rdev) == 0) return copy;
  return original;
}

TEST_F(ListWinPrintDialog, ADanglingLinkKeepsItsLinkAndItsTargetGetsThePdf) {
  TListWin* window = Open();
  ASSERT_TRUE(window);
  fs::create_directories(dir.path() / "sub");
  struct TCase {
    const char* what;
    std::string link, target, targetFile;
  } cases[] = {
      {"a relative target", dir.File("rel.pdf"), "sub/target.pdf", dir.File("sub/target.pdf")},
      {"an absolute target", dir.File("abs.pdf"), dir.File("sub/absolute.pdf"), dir.File("sub/absolute.pdf")},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.what);
    modal.boxes.clear();
    questions.clear();
    fs::create_symlink(c.target, c.link);
    PrintThroughTheDialog(*window, c.link);
    EXPECT_TRUE(modal.boxes.empty());
    EXPECT_EQ(questions, std::vector<std::string>{});
    EXPECT_EQ(offeredAfter, c.link);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(c.link)));
    if (fs::is_symlink(fs::symlink_status(c.link))) {
      EXPECT_EQ(fs::read_symlink(c.link).string(), c.target);
    }
    EXPECT_TRUE(IsWholePdf(dir.Read(fs::relative(c.targetFile, dir.path()).string())));
  }
}

TEST_F(ListWinPrintDialog, AFifosReaderGetsOneWholePdf) {
  TListWin* window = Open();
  ASSERT_TRUE(window);
  const std::string fifo = dir.File("p.pdf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  TFifoReader reader(fifo);
  PrintThroughTheDialog(*window, fifo, 2, 3);
  const std::vector<std::string> sessions = reader.Stop();
  EXPECT_TRUE(modal.boxes.empty());
  EXPECT_EQ(questions, std::vector<std::string>{OverwriteQuestion(fifo)});
  ASSERT_EQ(sessions.size(), 1u) << "the first reader got " << (sessions.empty() ? 0 : sessions[0].size()) << " bytes";
  EXPECT_TRUE(IsWholePdf(sessions[0]));
  EXPECT_EQ(shell_test::PdfPageCount(sessions[0]), 2);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// Every file that is there gets Qt's question before anything is written into it, in Qt's
// words, also where Qt's check runs on a stand-in (a FIFO, a link to one, a device): No keeps
// the dialog open and the file untouched, Yes prints. A plain file gets Qt's own question.
TEST_F(ListWinPrintDialog, AFileThatIsThereGetsTheOverwriteQuestion) {
  TListWin* window = Open();
  ASSERT_TRUE(window);
  const std::string fifo = dir.File("pipe.pdf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string link = dir.File("link.pdf");
  fs::create_symlink(fifo, link);
  const std::string device = DeviceLike("/dev/full", dir.File("full"));  // takes nothing: a print shows the box
  const std::string plain = dir.File("plain.pdf");
  const std::string old = "%PDF-1.4 old";
  dir.Write("plain.pdf", old);
  const struct {
    const char* what;
    std::string chosen;
    bool fifo;  // the name leads to the FIFO
  } files[] = {
      {"a FIFO", fifo, true},
      {"a link to a FIFO", link, true},
      {"a device", device, false},
      {"a plain file", plain, false},
  };
  for (const auto& f : files) {
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
      SCOPED_TRACE(std::string(f.what) + (answer == QMessageBox::Yes ? ", Yes" : ", No"));
      modal.boxes.clear();
      TFifoReader reader(fifo);
      PrintThroughTheDialog(*window, f.chosen, 0, 0, answer);
      const std::vector<std::string> sessions = reader.Stop();
      EXPECT_EQ(questions, std::vector<std::string>{OverwriteQuestion(f.chosen)});
      EXPECT_EQ(stayedOpen, answer == QMessageBox::No);
      const bool printed = answer == QMessageBox::Yes;
      EXPECT_EQ(sessions.size(), printed && f.fifo ? 1u : 0u);
      if (f.chosen == device) {
        EXPECT_EQ(modal.boxes.size(), printed ? 1u : 0u);
        if (printed && !modal.boxes.empty()) {
          EXPECT_EQ(modal.Text(0), "File <" + device + "> cannot be written.\nNo space left on device.");
        }
      } else {
        EXPECT_TRUE(modal.boxes.empty()) << (modal.boxes.empty() ? "" : modal.Text(0));
      }
      if (f.chosen == plain) {
        const std::string after = dir.Read("plain.pdf");
        EXPECT_TRUE(printed ? IsWholePdf(after) : after == old) << after.size() << " bytes";
      }
    }
  }
  EXPECT_TRUE(fs::is_fifo(fifo));
  EXPECT_TRUE(fs::is_character_file(device));
}

// A FIFO without a reader, chosen in the dialog: after the question, the box with the
// system's reason at once; nothing waits for a reader, neither the dialog's check nor the
// print, also where no stand-in can be made for the check (a temporary folder that cannot be
// written; Qt takes a missing one for the root folder).
TEST_F(ListWinPrintDialog, AFifoWithoutAReaderIsRefusedAtOnce) {
  TListWin* window = Open();
  ASSERT_TRUE(window);
  const std::string fifo = dir.File("lonely.pdf");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string before = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
  const std::string locked = shell_test::NotWritableDirectory(dir);
  for (const bool standIn : {true, false}) {
    if (!standIn && locked.empty()) continue;  // no such folder on this machine
    SCOPED_TRACE(standIn ? "the check on a stand-in" : "no stand-in: the temporary folder cannot be written");
    modal.boxes.clear();
    if (!standIn) setenv("TMPDIR", locked.c_str(), 1);
    {
      shell_test::TLateFifoReader late(fifo);
      PrintThroughTheDialog(*window, fifo);
      EXPECT_FALSE(late.Came()) << "the dialog or the print waited for a reader";
    }
    if (before.empty()) {
      unsetenv("TMPDIR");
    } else {
      setenv("TMPDIR", before.c_str(), 1);
    }
    EXPECT_EQ(questions, std::vector<std::string>{OverwriteQuestion(fifo)});
    ASSERT_EQ(modal.boxes.size(), 1u);
    EXPECT_EQ(modal.Text(0), "File <" + fifo + "> cannot be written.\nNo such device or address.");
    EXPECT_TRUE(fs::is_fifo(fifo));
  }
}

}  // namespace
}  // namespace shell
