#pragma once
// Helpers of the Qt tests: modal windows answered by the test, and result windows on files of
// a temporary folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QPrinter>
#include <QTimer>
#include <fcntl.h>
#include <unistd.h>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "common/testing/test_dir.h"
#include "platform/directories.h"
#include "shell/qt/modal_hooks.h"
#include "shell/qt/qt_text.h"

namespace shell_test {

// Records every message box and answers from a queue (OK, or the last answer given, when the
// queue is empty). Every hook goes back to its default when the recorder ends.
class TModalRecorder {
 public:
  TModalRecorder() {
    ui::SetMessageBoxHook([this](const ui::TMessageRequest& request) {
      boxes.push_back(request);
      if (answers.empty()) return static_cast<int>(ui::kIdOk);
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    });
  }
  ~TModalRecorder() { ui::ResetModalHooks(); }
  TModalRecorder(const TModalRecorder&) = delete;
  TModalRecorder& operator=(const TModalRecorder&) = delete;

  std::string Text(size_t k) const { return ui::ToUtf8(boxes.at(k).text); }
  std::string Caption(size_t k) const { return ui::ToUtf8(boxes.at(k).caption); }

  std::vector<ui::TMessageRequest> boxes;
  std::deque<int> answers;
};

// A report of `count` lines "row N" (with a table rule every tenth line).
inline std::string ReportText(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += (i % 10 == 0 ? "|\xE2\x80\x94\xE2\x80\x94| row " : "| row ") + std::to_string(i) + "\n";
  return text;
}

// Page count of a PDF file: its page objects.
inline int PdfPageCount(const std::string& pdf) {
  int count = 0;
  for (size_t at = pdf.find("/Type /Page"); at != std::string::npos; at = pdf.find("/Type /Page", at + 1)) {
    if (pdf.compare(at, 12, "/Type /Pages") != 0) ++count;
  }
  return count;
}

// Answers the print dialog: printing into the PDF file, the given range of pages.
inline void PrintInto(const std::string& pdfPath, int from = 0, int to = 0) {
  ui::SetPrintDialogHook([=](QPrinter& printer, int, QWidget*) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(pdfPath));
    return ui::TPrintAnswer{true, from, to};
  });
}

// A file of the build tree's "screenshots" folder, which is made when missing.
inline std::string ScreenshotPath(const std::string& name) {
  std::filesystem::create_directories(SCREENSHOTS_DIR);
  return (std::filesystem::path(SCREENSHOTS_DIR) / name).string();
}

// Photographs the modal window that opens next into the screenshots folder, then closes it
// with `answer`. The message box is Qt's own: the test answers it from the event loop of its
// exec(). A run step that computes beside the event loop comes first: the window is looked
// for until it is there (at most `tries` turns of the event loop).
inline void PhotographNextModal(const std::string& name, std::function<void(QDialog&)> answer,
                                int tries = 1000000) {
  const std::string path = ScreenshotPath(name);
  auto* poll = new QTimer(qApp);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, path, answer, tries]() mutable {
    auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (!modal && --tries > 0) return;
    poll->deleteLater();
    poll->stop();
    if (!modal) {
      ADD_FAILURE() << "no modal window to photograph";
      QApplication::closeAllWindows();
      return;
    }
    EXPECT_TRUE(modal->grab().save(QString::fromStdString(path))) << path;
    answer(*modal);
  });
  poll->start(0);
}

// A directory that exists but that this process cannot write (see test_dir.h), here or, as
// root, a folder of the kernel's. Empty when the machine offers none (the caller skips).
inline std::string NotWritableDirectory(const testing_support::TempDir& dir) {
  const std::string locked = testing_support::NotWritableDirectory(dir.path());
  return platform::CheckDirectory(locked) == platform::DirectoryState::kNotAccessible ? locked : std::string();
}

// What a command writes to its standard output; the exit status goes to `status`.
inline std::string CommandOutput(const std::string& command, int* status = nullptr) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return out;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int result = ::pclose(pipe);
  if (status) *status = result;
  return out;
}

// A reader for a FIFO that comes only after a while that only a hang reaches (60 s): a print
// that waits for a reader, where none is, is let go then, so that its test fails instead of
// hanging. Came() tells that it had to come.
class TLateFifoReader {
 public:
  explicit TLateFifoReader(const std::string& fifo)
      : thread_([this, fifo] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (ended_.wait_for(lock, std::chrono::seconds(60), [this] { return end_; })) return;
          came_ = true;
          lock.unlock();
          const int fd = ::open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
          char buffer[65536];
          while (fd >= 0 && ::read(fd, buffer, sizeof buffer) > 0) {
          }
          if (fd >= 0) ::close(fd);
        }) {}
  ~TLateFifoReader() {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      end_ = true;
    }
    ended_.notify_all();
    thread_.join();
  }
  TLateFifoReader(const TLateFifoReader&) = delete;
  TLateFifoReader& operator=(const TLateFifoReader&) = delete;
  bool Came() {
    const std::lock_guard<std::mutex> lock(mutex_);
    return came_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool end_ = false;
  bool came_ = false;
  std::thread thread_;
};

}  // namespace shell_test
