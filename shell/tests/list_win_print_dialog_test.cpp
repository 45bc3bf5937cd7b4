// Qt's own print dialog, its Print button pressed, into names that Qt's check of the file
// would harm: a dangling symbolic link keeps its link and its target gets the PDF, and a FIFO's
// reader gets the whole PDF as its only input; the pages chosen in the dialog still hold.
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
  // A question of Qt's is answered Yes and kept in `questions`.
  void PrintThroughTheDialog(TListWin& window, const std::string& typed, int from = 0, int to = 0) {
    QTimer::singleShot(0, [this, typed, from, to] {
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
      QTimer answer;
      QObject::connect(&answer, &QTimer::timeout, [this] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          questions.push_back(box->text().toStdString());
          if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
            yes->click();
          } else {
            box->reject();
          }
        }
      });
      answer.start(20);
      buttons->button(QDialogButtonBox::Ok)->click();
      offeredAfter = file->text().toStdString();
    });
    window.CmPrint();
  }

  testing_support::TempDir dir{"list_win_print_dialog"};
  TModalRecorder modal;
  TTransClient client;
  std::vector<std::string> questions;
  std::string offeredAfter;
};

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
  EXPECT_EQ(questions, std::vector<std::string>{});
  ASSERT_EQ(sessions.size(), 1u) << "the first reader got " << (sessions.empty() ? 0 : sessions[0].size()) << " bytes";
  EXPECT_TRUE(IsWholePdf(sessions[0]));
  EXPECT_EQ(shell_test::PdfPageCount(sessions[0]), 2);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

}  // namespace
}  // namespace shell
